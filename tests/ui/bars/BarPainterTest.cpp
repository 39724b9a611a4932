// The base bar painter: its metric and colour answers, its pixels on a memory surface (text,
// glyphs, checks, descriptions, scroll and expand buttons, size grips), toolbar geometry, and that
// every operation leaves the device context and the GDI object count as it found them.
#include "tests/ui/bars/BarPainterFixture.h"

#include <functional>

#include "platform/system/Version.h"
#include "ui/bars/BarRoutines.h"
#include "ui/foundation/graphics/Canvas.h"

namespace barpaintertest {
namespace {

// Records what the base leaves to its descendants.
class TRecordingPainter : public TdxBarPainter {
  VW_CLASS(TRecordingPainter, TdxBarPainter)
 public:
  // One forwarded text call as the painter received it. R is the rectangle before any drawing, and
  // Format is kept because it tells description lines apart from captions: the folding test picks
  // out the calls that carry DT_END_ELLIPSIS.
  struct TextCall {
    String Text;
    TRect R;
    UINT Format;
  };
  std::vector<TextCall> Texts;
  // The origin of each requested check mark and whether it was asked for at double size.
  std::vector<std::pair<TPoint, bool>> Checks;
  // Returned for both press offsets below. At 0 the glyph stays put in each state, while at 1 a
  // button that is down and pressed at once moves its glyph by 2, one pixel from each answer.
  int PressOffset = 0;

  // Records without calling the base, so no mark is painted. The tests that use it care only about
  // the position and the size chosen by the caller.
  void DrawCheckMarkGlyph(HDC, const TPoint& P, bool, bool Double, bool) override { Checks.push_back({P, Double}); }
  // Unlike the check mark, the text is recorded first and then still drawn by the base, so the
  // painting that follows runs as it would without the recorder.
  void DrawItemText(TP& P, HDC DC, const String& Text, const TRect& R, int Alignment, bool Enabled, bool Selected,
                    bool Vertical, bool Clip, bool Flat, UINT Format) override {
    Texts.push_back({Text, R, Format});
    TdxBarPainter::DrawItemText(P, DC, Text, R, Alignment, Enabled, Selected, Vertical, Clip, Flat, Format);
  }
  int GlyphPressOffset(bool) override { return PressOffset; }
  int GlyphSecondPressOffset(bool) override { return PressOffset; }
};

// googletest builds a new fixture object for every test, so Painter starts fresh each time and no
// state of it passes from one test to the next.
class BarPainterTest : public BarPainterFixture {
 protected:
  TdxBarPainter Painter;
};

// Pins the plain answers in three tables of numbers, flags and colours, then the brushes. A
// descendant that relies on an inherited answer depends on these values, so a changed row here
// means a changed look elsewhere.
TEST_F(BarPainterTest, BaseAnswersOfTheMetricAndColourOperations) {
  TdxBarPainter& p = Painter;
  TdxBarItemControlDrawParams params(Item);
  Surface s(40, 40);
  HDC dc = s.Canvas()->Handle();
  // EditMinHeight depends on the font selected in the context it is given, so the text is measured
  // on that same context. Only the height is used: the expected answer is one line of text plus 6.
  SIZE wg{};
  GetTextExtentPoint32(dc, "Wg", 2, &wg);
  // Where a metric takes an argument, the wanted value is worked out in integer arithmetic. For
  // MenuArrowWidth 19 / 4 is 4, times 3 plus 1 gives 13. StaticBorderWidth takes a border style
  // rather than a width, so styles 1 and 2 give 1 and styles 3 and 4 give 2.
  struct Row {
    const char* name;
    int got, want;
  } rows[] = {
      {"EditMinHeight", p.EditMinHeight(dc), wg.cy + 6},
      {"MenuArrowWidth 19", p.MenuArrowWidth(19), 19 / 4 * 3 + 1},
      {"MenuScrollArrowSize 19", p.MenuScrollArrowSize(19), 5},
      {"MenuScrollArrowSize 2", p.MenuScrollArrowSize(2), -1},
      {"DefaultButtonSize cx", p.DefaultButtonSize({16, 16}).cx, 23},
      {"DefaultButtonSize cy", p.DefaultButtonSize({16, 16}).cy, 22},
      {"StaticBorderWidth 0", TdxBarPainter::StaticBorderWidth(0), 0},
      {"StaticBorderWidth 1", TdxBarPainter::StaticBorderWidth(1), 1},
      {"StaticBorderWidth 2", TdxBarPainter::StaticBorderWidth(2), 1},
      {"StaticBorderWidth 3", TdxBarPainter::StaticBorderWidth(3), 2},
      {"StaticBorderWidth 4", TdxBarPainter::StaticBorderWidth(4), 2},
      {"EllipsisButtonWidth h 22", p.EllipsisButtonWidth({0, 0, 80, 22}), 14 - 2 + 4},
      {"SeparatorThickness", p.SeparatorThickness(), 2},
      {"SeparatorLineHeight", p.SeparatorLineHeight(), 2},
      {"CaptionOffsets top", p.CaptionOffsets().Top, 2},
      {"CaptionOffsets bottom", p.CaptionOffsets().Bottom, 3},
      {"EditBorderOffsets", p.EditBorderOffsets().Left, 2},
      {"PopupBorderWidth", p.PopupBorderWidth(), 2},
      {"DropDownListBorderSize", p.DropDownListBorderSize(), 2},
      {"MenuArrowMargin", p.MenuArrowMargin(), 2},
      {"MenuSeparatorHeight", p.MenuSeparatorHeight(), 10},
      {"MenuOuterBorder", p.MenuOuterBorder(), 1},
      {"MenuInnerBorder", p.MenuInnerBorder(), 1},
      {"MenuBorderSize", p.MenuBorderSize(), 2},
      {"NominalTextSize", p.NominalTextSize(), 19},
      {"MarkSize", p.MarkSize(), 11},
      {"ToolbarSeparatorSize", p.ToolbarSeparatorSize(), 6},
      {"ToolbarSeparatorMargin", p.ToolbarSeparatorMargin(), 2},
      {"GripWidth", p.GripWidth(), 3},
      {"GripInset", p.GripInset(), 0},
      {"GripSizeDocked", p.GripSizeDocked(), 0},
      {"DockedBorderWidth", p.DockedBorderWidth(), 1},
      {"DockedBarInsets", p.DockedBarInsets(Bar, 2).Left, 2},
      {"StatusBarTopBand", p.StatusBarTopBand(), 2},
      {"ButtonVertPadding", p.ButtonVertPadding(), 6},
      {"ButtonHorzPadding", p.ButtonHorzPadding(), 7},
      {"CheckGlyphSize cx", p.CheckGlyphSize().cx, 5},
      {"CheckGlyphSize cy", p.CheckGlyphSize().cy, 3},
      {"MenuTextMargins", p.MenuTextMargins().Left + p.MenuTextMargins().Right, 6},
      {"CaptionPadding", p.CaptionPadding().Left, 4},
      {"SeparatorItemInsets", p.SeparatorItemInsets().Left, 6},
      {"StaticTextIndent", p.StaticTextIndent(), 5},
      {"ScreenTipBandIndent", p.ScreenTipBandIndent(), 3},
      {"SubMenuVertOffset", p.SubMenuVertOffset(), 0},
      {"MenuGroupIndent", p.MenuGroupIndent(), 0},
      {"MenuChevronSize 14", p.MenuChevronSize(14), 4},
      {"MenuTextIndentOf 19", p.MenuTextIndentOf(19), 22},
      {"DetachCaptionHeight 8", p.DetachCaptionHeight(8), 11},
      {"ComboArrowWidth 6", p.ComboArrowWidth(6), 11},
      {"EditTextAreaHeight 13", p.EditTextAreaHeight(13), 13 + 2 + 3 + 2 + 2},
      {"ButtonSideMargin", p.ButtonSideMargin(), 0},
      {"DropDownLinesGap", p.DropDownLinesGap(), 1},
      {"EditCaptionGapBar", p.EditCaptionGapBar(params), 2},
      {"EditCaptionEndGap", p.EditCaptionEndGap(), 4},
      {"ReservedMetricA", p.ReservedMetricA(), 12},
      {"ReservedMetricB", p.ReservedMetricB(), 0},
      {"ReservedMetricC", p.ReservedMetricC(), 0},
      {"ReservedQueryB", p.ReservedQueryB(), 0},
      {"DockRowSpacing", p.DockRowSpacing(), 0},
      {"ToolbarRowOffset", p.ToolbarRowOffset(), 0},
      {"FloatFrameSideInset", p.FloatFrameSideInset(), 0},
      {"SpinButtonState disabled", p.SpinButtonState(false, true, true), 4},
      {"SpinButtonState pressed", p.SpinButtonState(true, true, true), 3},
      {"SpinButtonState hot", p.SpinButtonState(true, false, true), 2},
      {"SpinButtonState normal", p.SpinButtonState(true, false, false), 1},
      {"MarkGlyphColorIndex", p.MarkGlyphColorIndex(Bar), 18},
      {"SmallCaptionHeightPlus", p.SmallCaptionHeightPlus(), p.SmallCaptionHeight() + 1},
      {"CloseButtonSize", p.CloseButtonSize().cx, p.SmallCaptionHeight()},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports each wrong row, and the name
  // says which one it was.
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.name;

  // The yes and no answers. The two IsShortRect rows stand on either side of its limit: a
  // rectangle 16 high still counts as short, one 17 high does not.
  struct Flag {
    const char* name;
    bool got, want;
  } flags[] = {
      {"PaintsOwnFrames", p.PaintsOwnFrames(), false},   {"WantsDoubleBuffer", p.WantsDoubleBuffer(), false},
      {"SupportsLargeIcons", p.SupportsLargeIcons(), true}, {"IsFlatStyle", p.IsFlatStyle(), false},
      {"DisabledGlyphFlag", p.DisabledGlyphFlag(), false}, {"KeepsRarelyUsedShade", p.KeepsRarelyUsedShade(), false},
      {"SupportsFading", p.SupportsFading(), false},       {"ArrowsUseTextColor", p.ArrowsUseTextColor(), false},
      {"GlyphDrawFlagA", p.GlyphDrawFlagA(), false},       {"GlyphDrawFlagB", p.GlyphDrawFlagB(), false},
      {"HighlightsDownButtons", p.HighlightsDownButtons(), true},
      {"UsesNativeBackground", p.UsesNativeBackground(), false},
      {"LinksMenuToOwner", p.LinksMenuToOwner(), false},  {"MenuItemsUseMenuBrush", p.MenuItemsUseMenuBrush(), true},
      {"AllowsQuickCustomizing", p.AllowsQuickCustomizing(), true},
      {"TracksCloseButton", p.TracksCloseButton(), false}, {"ReservedFloatFlag", p.ReservedFloatFlag(), false},
      {"FloatsQuickControl", p.FloatsQuickControl(), false}, {"ShiftsRecentGroup", p.ShiftsRecentGroup(), false},
      {"MenuHasSideBand", p.MenuHasSideBand(), false},     {"DockHasBorder", p.DockHasBorder(), false},
      {"PushButtonsFlat", p.PushButtonsFlat(), false},     {"ReservedQueryA", p.ReservedQueryA(), true},
      {"ReservedQueryE", p.ReservedQueryE(), false},       {"HasPickerSwatch", p.HasPickerSwatch(), false},
      {"FloatCaptionIsFlat", p.FloatCaptionIsFlat(), false}, {"WantsShadow", p.WantsShadow(Bar), false},
      {"IsShortRect 16", p.IsShortRect({0, 0, 5, 16}), true}, {"IsShortRect 17", p.IsShortRect({0, 0, 5, 17}), false},
  };
  for (const Flag& f : flags) EXPECT_EQ(f.got, f.want) << f.name;

  // Compared as symbolic TColor values and not as RGB, so the rows hold whatever colours the
  // system is set to. Selected text turns to the highlight colour except in the flat case, where
  // it keeps the button text colour.
  struct Colour {
    const char* name;
    TColor got, want;
  } colours[] = {
      {"TextColor", p.TextColor(false, false), clBtnText},
      {"TextColor selected", p.TextColor(true, false), clHighlightText},
      {"TextColor selected flat", p.TextColor(true, true), clBtnText},
      {"EditBackColor", p.EditBackColor(), clWindow},
      {"EditTextColorDefault", p.EditTextColorDefault(), clWindowText},
      {"DisabledEditTextColor", p.DisabledEditTextColor(), clGrayText},
      {"ProgressColor", p.ProgressColor(), clHighlight},
      {"PushButtonHeaderColor", p.PushButtonHeaderColor(), clBtnFace},
      {"ScreenTipTitleColor", p.ScreenTipTitleColor(), clDefault},
      {"ScreenTipDescriptionColor", p.ScreenTipDescriptionColor(), clDefault},
      {"FloatCaptionColor active", p.FloatCaptionColor(true), clActiveCaption},
      {"FloatCaptionColor inactive", p.FloatCaptionColor(false), clInactiveCaption},
  };
  for (const Colour& c : colours) EXPECT_EQ(c.got, c.want) << c.name;

  // GetSysColorBrush hands out a shared brush for each system colour, so comparing handles is
  // enough to prove which colour was chosen. These brushes belong to the system and must not be
  // deleted.
  EXPECT_EQ(p.ToolbarBrush(Manager), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(p.DownBrush(Manager), CheckerBrush);
  EXPECT_EQ(p.DownHotBrush(Manager), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(p.HotBrush(Manager), GetSysColorBrush(COLOR_HIGHLIGHT));
  EXPECT_EQ(p.MenuBrush(Bar), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(p.HeaderBandBrush(), GetSysColorBrush(COLOR_BTNSHADOW));
}

// The width is made odd as the last step. A setting of 10 gives 11 for small icons, and for large
// ones 10 doubles to 20 and becomes 21. Rounding before doubling would give 23 there, which is the
// answer for 11.
TEST_F(BarPainterTest, DropArrowPartWidthIsOddAndDoubledForLargeIcons) {
  struct Case {
    int arrow;
    bool large;
    int want;
  } cases[] = {{11, false, 11}, {11, true, 23}, {10, false, 11}, {10, true, 21}};
  for (const Case& c : cases) {
    Manager->SetButtonArrowWidth(c.arrow);
    EXPECT_EQ(Painter.DropArrowPartWidth(Manager, c.large), c.want) << c.arrow << (c.large ? " large" : " small");
  }
  // The large width is a setting of its own. The loop leaves the ordinary width at 10, so 13 can
  // only come from the value set here.
  Manager->SetLargeButtonArrowWidth(13);
  EXPECT_EQ(Painter.LargeDropArrowPartWidth(Manager), 13);
}

// The mark height is measured from the selected font, so each case needs a font whose digit has an
// exact height. Digits 13 and 15 high both lead to a mark of 14, which shows that the height does
// not simply grow with the font.
TEST_F(BarPainterTest, MenuMarkHeightFollowsTheChevronsParity) {
  Surface s(20, 20);
  HDC dc = s.Canvas()->Handle();
  struct Case {
    int digit, mark;
  } cases[] = {{13, 14}, {15, 14}};
  for (const Case& c : cases) {
    HFONT f = FontWithDigitHeight(dc, c.digit);
    // Stops before anything is selected when the fixture has no font of this digit height to
    // offer, as the expected mark would then mean nothing.
    ASSERT_NE(f, nullptr) << c.digit;
    // CalcMenuMarks has to run while the font is selected. The old font goes back before the
    // DeleteObject, because GDI does not allow an object to be deleted while a context still holds
    // it.
    HGDIOBJ old = SelectObject(dc, f);
    const TdxBarMenuMarks m = Painter.CalcMenuMarks(dc, 21);
    SelectObject(dc, old);
    DeleteObject(f);
    EXPECT_EQ(m.MarkHeight, c.mark) << "\"0\" " << c.digit << " high";
    // These two depend only on the argument and not on the font: 21 / 4 * 3 + 1 is 16, and the
    // text size comes back unchanged.
    EXPECT_EQ(m.ArrowWidth, 21 / 4 * 3 + 1);
    EXPECT_EQ(m.TextSize, 21);
  }
}

// Embossing takes two passes, one in the shadow colour and one in the highlight colour shifted
// down and right by a pixel. On a selected item the text is drawn once in gray.
TEST_F(BarPainterTest, DisabledTextIsEmbossedUnlessSelected) {
  TdxBarItemControlDrawParams p(Item);
  p.Enabled = false;
  for (bool selected : {false, true}) {
    // The surface starts in the button face colour, so that the first shadow or highlight pixel
    // found belongs to the text and not to the background.
    Surface s(60, 24, clBtnFace);
    HDC dc = s.Canvas()->Handle();
    SelectObject(dc, Manager->Font()->Handle());
    Painter.DrawItemText(p, dc, "II", {2, 2, 58, 22}, 0, false, selected, false, false, false, DT_SINGLELINE);
    if (!selected) {
      // The first pixel of each colour stands for the origin of its pass, so the distance between
      // the two is the emboss offset.
      const TPoint shadow = FirstOf(s, clBtnShadow), light = FirstOf(s, clBtnHighlight);
      // Without this guard a surface that has no shadow pixel would yield -1, and the comparisons
      // below would be made against a position that does not exist.
      ASSERT_NE(shadow.X, -1);
      EXPECT_EQ(light.X, shadow.X + 1) << "highlight one pixel right";
      EXPECT_EQ(light.Y, shadow.Y + 1) << "and one down";
    } else {
      EXPECT_GT(s.CountOf(clGrayText), 0);
      EXPECT_EQ(s.CountOf(clBtnHighlight), 0) << "one pass in gray text";
    }
  }
}

// Draws the same caption three times: with a prefix while cues show, without a prefix, and with a
// prefix while cues are hidden. The first two may differ only in the underline, the last two not
// at all.
TEST_F(BarPainterTest, VerticalCaptionDropsThePrefixAndUnderlinesByHand) {
  TdxBarItemControlDrawParams p(Item);
  // Underlines show once the keyboard is used on the form the bars belong to.
  SendMessage(Form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
  LOGFONT lf{};
  GetObject(Manager->Font()->Handle(), sizeof(lf), &lf);
  // Font angles are given in tenths of a degree, counterclockwise, so 2700 turns the text by 270
  // degrees and it reads from top to bottom.
  lf.lfEscapement = lf.lfOrientation = 2700;
  HFONT rotated = CreateFontIndirect(&lf);
  // Puts the old font back after each drawing, so that the rotated one is selected nowhere by the
  // time it is deleted.
  auto draw = [&](const String& Text, Surface& S) {
    HDC dc = S.Canvas()->Handle();
    HGDIOBJ old = SelectObject(dc, rotated);
    Painter.DrawItemText(p, dc, Text, {0, 0, 24, 80}, 0, true, false, true, false, false, DT_SINGLELINE);
    SelectObject(dc, old);
  };
  // All three have the size of the cell passed to DrawItemText, so pixels can be compared one to
  // one.
  Surface with(24, 80), without(24, 80), hidden(24, 80);
  draw("Fi&le", with);
  draw("File", without);
  // Until then the caption is drawn as if it had no prefix.
  SendMessage(Form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
  // Must come after the message that hides the cues. The two drawings above were made while they
  // were visible.
  draw("Fi&le", hidden);
  HDC dc = with.Canvas()->Handle();
  // Measured with the upright font: text extents run along the line of text, so widths taken here
  // become distances in y on the rotated caption.
  HGDIOBJ old = SelectObject(dc, Manager->Font()->Handle());
  SIZE fi{}, l{}, file{};
  // The width of "Fi" tells where the underlined letter starts, and the width of "l" how long its
  // underline is.
  GetTextExtentPoint32(dc, "Fi", 2, &fi);
  GetTextExtentPoint32(dc, "l", 1, &l);
  GetTextExtentPoint32(dc, "File", 4, &file);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(rotated);
  // The column of the underline. The line box is centred in the 24 pixel cell, and with the text
  // turned its descent lies on the left, so adding tmDescent reaches the baseline and 2 less lands
  // just below it. With a line height of 13 and a descent of 3 that is 5 + 3 - 2 = 6.
  const int x = (0 + 24 - file.cy) / 2 + tm.tmDescent - 2;
  int differing = 0;
  // Any pixel that differs has to lie in that one column and within the rows taken up by the
  // letter "l". A caption drawn even one pixel away from the plain one would fail here in many
  // places.
  for (int y = 0; y < 80; ++y)
    for (int xx = 0; xx < 24; ++xx)
      if (with.At(xx, y) != without.At(xx, y)) {
        ++differing;
        EXPECT_EQ(xx, x) << "only the underline differs from the text without its prefix";
        EXPECT_GE(y, fi.cx);
        EXPECT_LT(y, fi.cx + l.cx);
      }
  // The loop above also passes when nothing differs, so this makes sure that an underline was
  // drawn at all.
  EXPECT_GT(differing, 0);
  // The other half of the proof: each row of the letter is inked, so the underline has no gaps and
  // covers its full length.
  for (int y = fi.cx; y < fi.cx + l.cx; ++y) EXPECT_EQ(with.At(x, y), ColorToRGB(clBtnText)) << y;
  // Counted instead of checked pixel by pixel, so that a failure gives one message and not up to
  // 24 * 80 of them.
  int apart = 0;
  for (int y = 0; y < 80; ++y)
    for (int xx = 0; xx < 24; ++xx) apart += hidden.At(xx, y) != without.At(xx, y);
  EXPECT_EQ(apart, 0) << "an underline while the form's cues hide it";
}

// With the ampersand at the end there is no letter to underline. The prefix still has to be
// dropped from the text, and nothing may be drawn or measured past its end.
TEST_F(BarPainterTest, SaveWithATrailingPrefixHasNoUnderline) {
  TdxBarItemControlDrawParams p(Item);
  Surface with(24, 80), without(24, 80);
  for (auto [text, s] : {std::pair<String, Surface*>{"Save&", &with}, {"Save", &without}})
    Painter.DrawItemText(p, s->Canvas()->Handle(), text, {0, 0, 24, 80}, 0, true, false, true, false, false, 0);
  // ASSERT stops at the first pixel that differs, which is enough to locate the fault.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(with.At(x, y), without.At(x, y)) << x << "," << y;
}

// An item without a glyph shows a check mark in its place, and the size of the bar's font decides
// whether that mark is drawn at double size.
TEST_F(BarPainterTest, MissingGlyphCheckCellFollowsTheFontSize) {
  TRecordingPainter painter;
  TdxBarButtonLikeControlDrawParams p(Item);
  p.PaintType = pmMenu;
  Bar->Menu = true;
  TFont font;
  // The bar keeps a pointer to this local font, which is why the test clears it again at the end.
  Bar->Font = &font;
  Surface s(40, 40);
  // The two sizes on either side of the limit: 15 still gives the single mark, 16 the doubled one.
  for (int size : {15, 16}) {
    font.SetSize(size);
    painter.Checks.clear();
    painter.DrawMissingGlyphCheck(p, s.Canvas()->Handle(), {0, 0, 40, 40}, true, false);
    ASSERT_EQ(painter.Checks.size(), 1u);
    const bool twice = size >= 16;
    EXPECT_EQ(painter.Checks[0].second, twice);
    // The mark is 9 by 7, or 18 by 14 when doubled, and is centred in the 40 by 40 cell. The
    // integer division gives (15, 16) for the single mark and (11, 13) for the doubled one.
    const int w = twice ? 18 : 9, h = twice ? 14 : 7;
    EXPECT_EQ(painter.Checks[0].first, TPoint((40 - w) / 2, (40 - h) / 2)) << size;
  }
  // The mark recorded in the loop has to go first, or the list could not be empty afterwards.
  painter.Checks.clear();
  painter.DrawMissingGlyphCheck(p, s.Canvas()->Handle(), {0, 0, 40, 40}, false, false);
  EXPECT_TRUE(painter.Checks.empty()) << "unchecked";
  Bar->Font = nullptr;
}

TEST_F(BarPainterTest, CentredGlyphMovesOnlyByThePressOffsets) {
  Item->Glyph = MarkedGlyph();
  // How far the glyph lies from its centred place, in pixels, when the press offsets are 0 (base)
  // and 1 (shifted). Being down and being pressed count one offset each, so both together give 2.
  struct Case {
    bool down, pressed;
    int base, shifted;
  } cases[] = {{false, false, 0, 0}, {true, false, 0, 1}, {false, true, 0, 1}, {true, true, 0, 2}};
  // An even and an odd cell. (22 - 16) / 2 and (23 - 16) / 2 are both 3, so the spare pixel of the
  // odd cell ends up to the right of the glyph and below it.
  for (int cell : {22, 23}) {
    for (const Case& c : cases) {
      for (int offset : {0, 1}) {
        TRecordingPainter painter;
        painter.PressOffset = offset;
        TdxBarButtonLikeControlDrawParams p(Item);
        p.Down = c.down;
        p.IsPressed = c.pressed;
        Surface s(30, 30, clBtnFace);
        painter.DrawItemGlyph(p, s.Canvas()->Handle(), {0, 0, cell, cell}, pmHorizontal, false, false, c.down,
                              c.pressed, false, false, false);
        const int want = (cell - 16) / 2 + (offset ? c.shifted : c.base);
        // The first red pixel marks the top left corner of the fixture's glyph, so its position is
        // where the glyph was really painted.
        EXPECT_EQ(FirstOf(s, clRed), TPoint(want, want))
            << "cell " << cell << " down " << c.down << " pressed " << c.pressed << " offset " << offset;
        // Drawing also leaves the glyph's rectangle in the item. It has to agree with the pixels,
        // press offset included.
        EXPECT_EQ(Item->Image, TRect(want, want, want + 16, want + 16));
      }
    }
  }
}

// The glyph keeps 4 pixels from the edge along the text and 2 across it, and is centred in the
// other direction. On a vertical bar the layouts turn with the text: left becomes the top, top
// becomes the right side.
TEST_F(BarPainterTest, PlaceGlyphPullsTheGlyphToItsSide) {
  // This rectangle is 50 wide and 60 high. For glLeft x is 10 + 4 = 14 and y is 20 + (60 - 16) / 2
  // = 42; for glRight x is 60 - 16 - 4 = 40. On a vertical bar glRight gives y = 80 - 16 - 4 = 60.
  const TRect r(10, 20, 60, 80);
  const TSize g(16, 16);
  struct Case {
    TdxBarGlyphLayout layout;
    bool vertical;
    TPoint at;
  } cases[] = {
      {glLeft, false, {14, 42}},   {glRight, false, {40, 42}}, {glTop, false, {27, 22}},   {glBottom, false, {27, 62}},
      {glLeft, true, {27, 24}},    {glRight, true, {27, 60}},  {glTop, true, {42, 42}},    {glBottom, true, {12, 42}},
  };
  for (const Case& c : cases) {
    const TRect got = Painter.PlaceGlyph(r, g, c.layout, c.vertical, true);
    EXPECT_EQ(got.TopLeft(), c.at) << int(c.layout) << (c.vertical ? " vertical" : "");
    // The position alone would not show a stretched rectangle, so the width is compared with that
    // of the glyph as well.
    EXPECT_EQ(got.Right - got.Left, 16);
  }
  // With the last argument false the layout no longer matters: glLeft gives the centre, 10 + (50 -
  // 16) / 2 = 27 across and 42 down.
  EXPECT_EQ(Painter.PlaceGlyph(r, g, glLeft, false, false).TopLeft(), TPoint(27, 42)) << "no caption: centred";
}

// Reads the two lines from the recorded text calls and not from pixels. The first line has to
// break at a space, and the second gets the whole remainder, with DT_END_ELLIPSIS left to shorten
// it on screen.
TEST_F(BarPainterTest, LongDescriptionFoldsIntoTwoLinesEndingInAnEllipsis) {
  TRecordingPainter painter;
  TdxBarButtonLikeControlDrawParams p(Item);
  p.PaintType = pmMenu;
  p.Caption = "Open";
  p.Description = "Opens the scene file that was saved last time and recalls every window it holds on the wall";
  // The description is expected only when the item is painted in a menu whose bar has descriptions
  // turned on.
  Bar->Menu = true;
  Bar->Descriptions = true;
  Surface s(200, 60);
  HDC dc = s.Canvas()->Handle();
  // The same font is used for the line height measured below, so the expected positions follow
  // from the font in use and not from fixed numbers.
  SelectObject(dc, Manager->Font()->Handle());
  painter.PaintButtonItem(p, dc, {0, 0, 200, 60});
  std::vector<TRecordingPainter::TextCall> lines;
  // The end ellipsis flag picks the description lines out of the other texts of the item, such as
  // its caption.
  for (auto& t : painter.Texts)
    if (t.Format & DT_END_ELLIPSIS) lines.push_back(t);
  ASSERT_EQ(lines.size(), 2u);
  // True only if the second line is a suffix of the description: the last place where it occurs
  // must be exactly its own length before the end.
  EXPECT_EQ(p.Description.rfind(lines[1].Text), p.Description.size() - lines[1].Text.size())
      << "the second line holds the whole rest";
  // The space at the break belongs to neither line, so putting one back restores the description
  // without a lost or doubled character.
  EXPECT_EQ(lines[0].Text + " " + lines[1].Text, p.Description);
  SIZE wg{};
  GetTextExtentPoint32(dc, "Wg", 2, &wg);
  EXPECT_EQ(lines[1].R.Top - lines[0].R.Top, wg.cy);
  EXPECT_EQ(lines[0].R.Top, 60 - 2 * ((60 - 3 * wg.cy) / 4) - 2 * wg.cy);
  ASSERT_FALSE(painter.Texts.empty());
}

// The filled part of each row of a surface, as "x0-x1" spans.
std::vector<std::string> Rows(Surface& S, TColor Ink) {
  // Each entry reads "y:x0-x1", from the first to the last inked pixel. Rows without ink are left
  // out, and a hole inside a row does not show.
  std::vector<std::string> rows;
  for (int y = 0; y < S.Height; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < S.Width; ++x)
      if (S.At(x, y) == ColorToRGB(Ink)) {
        if (first < 0) first = x;
        last = x;
      }
    if (first >= 0) rows.push_back(std::to_string(y) + ":" + std::to_string(first) + "-" + std::to_string(last));
  }
  return rows;
}

// The triangles are compared row by row, because centring them in even and odd heights needs
// corrections of a single pixel that a count of pixels would not reveal.
TEST_F(BarPainterTest, ScrollButtonTrianglesAfterTheirCorrections) {
  Bar->Menu = true;
  // In a button 20 wide the tip covers the middle columns 9 and 10, and each further row is one
  // pixel wider on both sides. Going from height 18 to 19 moves the up triangle by one row but the
  // down triangle by two.
  struct Case {
    bool top;
    int height;
    std::vector<std::string> rows;
  } cases[] = {
      {true, 19, {"9:9-10", "10:8-11", "11:7-12"}},
      {true, 18, {"8:9-10", "9:8-11", "10:7-12"}},
      {false, 19, {"8:7-12", "9:8-11", "10:9-10"}},
      {false, 18, {"6:7-12", "7:8-11", "8:9-10"}},
  };
  for (const Case& c : cases) {
    Surface s(20, c.height, clBtnFace);
    Painter.DrawMenuScrollButton(Bar, s.Canvas()->Handle(), {0, 0, 20, c.height}, c.top, 0, false);
    EXPECT_EQ(Rows(s, clBtnText), c.rows) << (c.top ? "up " : "down ") << c.height;
  }
}

// Compares the complete picture. Each chevron is 5 wide and 4 high, and the pair fills rows 3 to
// 10 of 14, starting at column (30 - 5) / 2 = 12.
TEST_F(BarPainterTest, ExpandButtonShowsTwoChevrons) {
  Bar->Menu = true;
  Surface s(30, 14, clWhite);
  Painter.DrawMenuExpandButton(Bar, s.Canvas()->Handle(), {0, 0, 30, 14}, false);
  const std::string mask = s.Mask(clBtnText);
  // The mask is also the failure message, so a mismatch shows the picture that was drawn.
  EXPECT_EQ(mask,
            "..............................\n"
            "..............................\n"
            "..............................\n"
            "............#...#.............\n"
            "............##.##.............\n"
            ".............###..............\n"
            "..............#...............\n"
            "............#...#.............\n"
            "............##.##.............\n"
            ".............###..............\n"
            "..............#...............\n"
            "..............................\n"
            "..............................\n"
            "..............................\n")
      << mask;
}

TEST_F(BarPainterTest, SizeGripCoversOnlyItsLines) {
  const TSize g = Painter.SizeGripSize();
  // Red is neither of the two line colours expected below, so a pixel that is still red was not
  // touched by the grip.
  Surface s(g.cx, g.cy, clRed);
  Painter.DrawBarSizeGrip(s.Canvas()->Handle(), {0, 0, g.cx, g.cy});
  int red = 0, lines = 0;
  for (int y = 0; y < g.cy; ++y)
    for (int x = 0; x < g.cx; ++x) {
      const COLORREF c = s.At(x, y);
      if (c == RGB(255, 0, 0))
        ++red;
      else {
        ++lines;
        // What is not background has to be one of the two edge colours, which rules out a filled
        // grip or one in other colours.
        EXPECT_TRUE(Same(c, COLOR_BTNHIGHLIGHT) || Same(c, COLOR_BTNSHADOW)) << x << "," << y;
      }
    }
  // Some lines must exist, and they must cover less than half of the cell, so that the background
  // stays visible between them.
  EXPECT_GT(lines, 0);
  EXPECT_GT(red, lines);
  EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0)) << "the far corner keeps the background";
}

// On a floating bar the mark is a square as high as the caption, at its right end. On a docked bar
// it is a strip at the end of the bar.
TEST_F(BarPainterTest, FloatingMarkSitsLeftOfTheCloseButton) {
  Bar->Docking = 0;
  const TRect caption(4, 4, 104, 4 + Painter.SmallCaptionHeight());
  const int side = caption.Bottom - caption.Top;
  Bar->Close = false;
  // With no close button the mark ends flush with the caption, at 104.
  EXPECT_EQ(Painter.MarkBounds(Bar, {}, caption), TRect(104 - side, 4, 104, caption.Bottom));
  Bar->Close = true;
  const int close = Painter.CloseButtonSize().cx;
  // The close button comes first, then a gap of one pixel, then the mark. With both 17 wide the
  // mark runs from 104 - 17 - 1 - 17 = 69 to 86.
  EXPECT_EQ(Painter.MarkBounds(Bar, {}, caption), TRect(104 - close - 1 - side, 4, 104 - close - 1, caption.Bottom));
  // Only 3 pixels wider than the mark, so there is no room for the close button beside it. Without
  // the limit the left edge would be 6 - side, far outside the caption.
  const TRect narrow(4, 4, 4 + side + 3, caption.Bottom);
  EXPECT_EQ(Painter.MarkBounds(Bar, {}, narrow).Left, 4) << "never left of the caption's start";
  // Docked bars use the bar rectangle and leave the caption empty. The strip is as long as
  // MarkSize, so a bar of 200 has it from 200 - 11 = 189, along x when docked at the top and along
  // y when docked at the left.
  Bar->Docking = 2;
  EXPECT_EQ(Painter.MarkBounds(Bar, {0, 0, 200, 26}, {}), TRect(189, 0, 200, 26));
  Bar->Docking = 1;
  EXPECT_EQ(Painter.MarkBounds(Bar, {0, 0, 26, 200}, {}), TRect(0, 189, 26, 200));
}

TEST_F(BarPainterTest, NonClientInsetsOfDockedBorderlessStatusAndFloatingBars) {
  // Frame and grip sizes depend on the system's settings, so they are asked from the painter, and
  // the table checks how they are combined.
  const int frameX = Painter.FrameWidthX(), frameY = Painter.FrameWidthY();
  const TSize grip = Painter.SizeGripSize();
  // Docked bars have the same insets with and without a grip, in line with GripSizeDocked being 0.
  // A status bar reserves only its 2 pixel top band and, with a size grip, the width of that grip
  // on the right. A floating bar adds its caption height to the top frame alone.
  struct Case {
    const char* name;
    int docking, border;
    bool status, showsGrip, caption, sizeGrip;
    TRect want;
  } cases[] = {
      {"docked top with grip", 2, 1, false, true, true, false, {2, 2, 2, 2}},
      {"docked left without grip", 1, 1, false, false, true, false, {2, 2, 2, 2}},
      {"borderless", 2, 0, false, true, true, false, {0, 0, 0, 0}},
      {"status bar", 4, 0, true, false, true, false, {0, 2, 0, 0}},
      {"status bar with size grip", 4, 0, true, false, true, true, {0, 2, grip.cx, 0}},
      {"floating with caption", 0, 1, false, true, true, false,
       {frameX, frameY + Painter.SmallCaptionHeightPlus(), frameX, frameY}},
      {"floating without caption", 0, 1, false, true, false, false, {frameX, frameY, frameX, frameY}},
  };
  for (const Case& c : cases) {
    // The one bar serves all the rows, so each pass sets every field the table varies. A field
    // left out would keep its value from the row before.
    Bar->Docking = c.docking;
    Bar->Border = c.border;
    Bar->StatusBar = c.status;
    Bar->Grip = c.showsGrip;
    Bar->Caption = c.caption;
    TRect insets;
    Painter.CalcBarNonClient(Bar, c.docking, insets, c.sizeGrip);
    EXPECT_EQ(insets, c.want) << c.name;
  }
}

TEST_F(BarPainterTest, StatusBarLikeToolbarPaintsItsBandAndGrip) {
  Bar->Docking = 4;
  Bar->Border = 0;
  Bar->StatusBar = true;
  const TSize g = Painter.SizeGripSize();
  // Red shows which pixels were left alone, both below the band and beside the grip.
  Surface s(200, 24, clRed);
  HDC dc = s.Canvas()->Handle();
  Painter.FillStatusBarTopBand(Bar, dc, {0, 0, 200, 24}, GetSysColorBrush(COLOR_BTNFACE));
  // The band must cover the full width in rows 0 and 1, while row 2 has to keep the background.
  for (int x = 0; x < 200; ++x) {
    EXPECT_TRUE(Same(s.At(x, 0), COLOR_BTNFACE) && Same(s.At(x, 1), COLOR_BTNFACE)) << x;
    EXPECT_EQ(s.At(x, 2), RGB(255, 0, 0)) << "two pixels, no more";
  }
  Painter.DrawStatusBarGrip(Bar, dc, {200 - g.cx, 24 - g.cy, 200, 24}, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_TRUE(Same(s.At(199 - g.cx / 2, 24 - g.cy), COLOR_BTNFACE) || !Same(s.At(199, 23), COLOR_BTNFACE));
  // The pixel just left of the grip's cell in the bottom row.
  EXPECT_EQ(s.At(200 - g.cx - 1, 23), RGB(255, 0, 0)) << "the grip stays in its cell";
}

// Every painting operation in turn, for the hygiene test. Some leave what they drew excluded from
// the clip on purpose (the caller paints around it): those are checked for objects only.
struct Operation {
  const char* name;
  // Takes the painter as an argument, so one list serves every style. The bar, the item and the
  // rectangles are captured when the list is built.
  std::function<void(TdxBarPainter&, HDC)> run;
  bool excludesByDesign = false;
};

// Builds the list anew on each call. The lambdas hold plain pointers to Bar and Item, so both must
// outlive the list, and an operation that changes either one has to set it back for those that
// follow.
std::vector<Operation> Operations(TTestBar* Bar, TTestItem* Item) {
  using TBP = TdxBarButtonLikeControlDrawParams;
  using TSP = TdxBarStaticLikeControlDrawParams;
  using TEP = TdxBarEditLikeControlDrawParams;
  // Lies inside the clip region that the hygiene test selects, so the drawing is not clipped away.
  const TRect r(4, 4, 120, 30);
  // Makes new parameters for each call, so whatever an operation changes in them cannot reach the
  // next one. The shared pointer made in the call lives until the end of that statement, long
  // enough for the reference passed on.
  auto button = [Item](TdxBarPaintMode mode, bool selected, bool dropped) {
    auto p = std::make_shared<TBP>(Item);
    p->PaintType = mode;
    p->IsSelected = selected;
    p->IsDropDown = dropped;
    // From here on each optional part gets something to draw: drop-down part, caption with a
    // prefix, shortcut, description and check.
    p->HasDropDownPart = true;
    p->Caption = "&Open";
    p->ShortCut = "Ctrl+O";
    p->Description = "Opens a scene file from the disk";
    p->Checked = true;
    return p;
  };
  auto edit = [Item, r](bool selected, bool inMenu) {
    auto e = std::make_shared<TEP>(Item);
    e->PaintType = inMenu ? pmMenu : pmHorizontal;
    e->IsSelected = selected;
    e->Caption = "Find";
    // Splits r into caption, glyph and content from left to right: 4 to 34, 34 to 54 and 56 to
    // 118, with the content set in by 2 at the top and bottom.
    e->CaptionRect = {r.Left, r.Top, r.Left + 30, r.Bottom};
    e->GlyphRect = {r.Left + 30, r.Top, r.Left + 50, r.Bottom};
    e->ContentRect = {r.Left + 52, r.Top + 2, r.Right - 2, r.Bottom - 2};
    return e;
  };
  // A shared system brush: it is not deleted, and passing it on gives the operations no object of
  // their own to free.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  std::vector<Operation> ops = {
      {"FillControlClient", [=](TdxBarPainter& p, HDC dc) { p.FillControlClient(Bar, dc, r); }},
      {"DrawMarkChevrons", [=](TdxBarPainter& p, HDC dc) { p.DrawMarkChevrons(Bar, dc, r, 2); }},
      {"DrawMarkContent", [=](TdxBarPainter& p, HDC dc) { p.DrawMarkContent(Bar, dc, r); }},
      {"DrawMark", [=](TdxBarPainter& p, HDC dc) { p.DrawMark(Bar, dc, r); }},
      {"DrawMarkDropArrow", [=](TdxBarPainter& p, HDC dc) { p.DrawMarkDropArrow(dc, r, clBtnText); }},
      {"DrawBarSizeGrip", [=](TdxBarPainter& p, HDC dc) { p.DrawBarSizeGrip(dc, r); }},
      {"DrawEllipsisDots", [=](TdxBarPainter& p, HDC dc) { p.DrawEllipsisDots(dc, r, false, true); }},
      {"DrawComboArrow", [=](TdxBarPainter& p, HDC dc) { p.DrawComboArrow(dc, r, 7, clDefault, false); }},
      {"DrawMenuScrollButton", [=](TdxBarPainter& p, HDC dc) { p.DrawMenuScrollButton(Bar, dc, r, true, 1, true); },
       true},
      {"DrawMenuExpandButton", [=](TdxBarPainter& p, HDC dc) { p.DrawMenuExpandButton(Bar, dc, r, true); }, true},
      {"DrawMenuExpandButtonFace", [=](TdxBarPainter& p, HDC dc) { p.DrawMenuExpandButtonFace(Bar, dc, r); }},
      {"DrawSpinArrow", [=](TdxBarPainter& p, HDC dc) { p.DrawSpinArrow(dc, r, true, false, false); }},
      {"DrawFaceText", [=](TdxBarPainter& p, HDC dc) { p.DrawFaceText(dc, r, "OK", true); }},
      {"DrawItemRing", [=](TdxBarPainter& p, HDC dc) { p.DrawItemRing(*button(pmMenu, 0, 0), dc, r, face, false); }},
      {"DrawDisabledMark", [=](TdxBarPainter& p, HDC dc) { p.DrawDisabledMark(dc, r); }},
      {"DrawCheckMarkGlyph", [=](TdxBarPainter& p, HDC dc) { p.DrawCheckMarkGlyph(dc, {6, 6}, false, true, false); }},
      {"DrawGlyphFrame",
       [=](TdxBarPainter& p, HDC dc) {
         for (bool dropped : {false, true})
           p.DrawGlyphFrame(Item, dc, face, true, r, pmHorizontal, false, true, false, false, dropped, false);
       }},
      {"DrawItemGlyph", [=](TdxBarPainter& p, HDC dc) {
         p.DrawItemGlyph(*button(pmHorizontal, 1, 0), dc, r, pmHorizontal, false, true, true, true, false, false, false);
       }},
      {"DrawItemText vertical",
       [=](TdxBarPainter& p, HDC dc) {
         auto b = button(pmVertical, 0, 0);
         b->Enabled = false;
         p.DrawItemText(*b, dc, "Fi&le", r, 1, false, false, true, true, false, 0);
       }},
      {"DrawLoweredFrame", [=](TdxBarPainter& p, HDC dc) { TRect q = r; p.DrawLoweredFrame(dc, q); }},
      {"DrawEditButtonFrame",
       [=](TdxBarPainter& p, HDC dc) {
         // A local copy, as r is const inside the lambda. Whatever the method does to the
         // rectangle ends with this run.
         TRect q = r;
         p.DrawEditButtonFrame(*button(pmHorizontal, 1, 0), dc, q, true, true);
       }},
      {"FillDockBackground",
       [=](TdxBarPainter& p, HDC dc) { p.FillDockBackground(nullptr, dc, r, r, nullptr, clBtnFace); }},
      {"FillBarBackground", [=](TdxBarPainter& p, HDC dc) { p.FillBarBackground(Bar, dc, r, r, face, clNone); }},
      {"DrawToolbarSeparator", [=](TdxBarPainter& p, HDC dc) { p.DrawToolbarSeparator(Bar, dc, r, true, face); }},
      {"DrawButtonFace", [=](TdxBarPainter& p, HDC dc) { p.DrawButtonFace(Bar, dc, r, 2, true); }},
      {"DrawFloatCloseGlyph", [=](TdxBarPainter& p, HDC dc) { p.DrawFloatCloseGlyph(Bar, dc, r, 2, true); }},
      {"DrawFloatBorder", [=](TdxBarPainter& p, HDC dc) { TRect q = r; p.DrawFloatBorder(Bar, dc, q, face); }},
      {"DrawFloatCaption", [=](TdxBarPainter& p, HDC dc) { p.DrawFloatCaption(Bar, dc, r, "Tools", face, true); }},
      {"DrawMarkArrow", [=](TdxBarPainter& p, HDC dc) { p.DrawMarkArrow(Bar, dc, r, true); }},
      {"DrawMDIButton",
       [=](TdxBarPainter& p, HDC dc) {
         // Runs five states in one operation, with the button kind going 0, 1, 2, 0, 1 alongside.
         for (int state = 0; state <= 4; ++state) p.DrawMDIButton(Bar, dc, r, state % 3, state);
       }},
      {"DrawStatusBarGrip", [=](TdxBarPainter& p, HDC dc) { p.DrawStatusBarGrip(Bar, dc, r, face); }},
      {"FillStatusBarTopBand", [=](TdxBarPainter& p, HDC dc) { p.FillStatusBarTopBand(Bar, dc, r, face); }},
      {"CheckCellBounds", [=](TdxBarPainter& p, HDC dc) { p.CheckCellBounds(*button(pmMenu, 0, 0), dc, r, false); }},
      {"DrawCheckCellFrame",
       [=](TdxBarPainter& p, HDC dc) { p.DrawCheckCellFrame(*button(pmMenu, 1, 0), dc, {4, 4, 20, 20}, r, true); }},
      {"PaintButtonItem toolbar",
       [=](TdxBarPainter& p, HDC dc) { p.PaintButtonItem(*button(pmHorizontal, 1, 1), dc, r); }},
      {"PaintButtonItem vertical",
       [=](TdxBarPainter& p, HDC dc) { p.PaintButtonItem(*button(pmVertical, 1, 0), dc, r); }},
      {"PaintButtonItem menu",
       [=](TdxBarPainter& p, HDC dc) {
         // Painted with and without descriptions, as the item is laid out differently. The flag
         // ends up false, so later operations find the bar as it was.
         Bar->Descriptions = true;
         p.PaintButtonItem(*button(pmMenu, 1, 0), dc, r);
         Bar->Descriptions = false;
         p.PaintButtonItem(*button(pmMenu, 0, 0), dc, r);
       }},
      {"DrawSubItemArrow", [=](TdxBarPainter& p, HDC dc) { p.DrawSubItemArrow(*button(pmMenu, 1, 0), dc, r); }},
      {"DrawComboButton",
       [=](TdxBarPainter& p, HDC dc) {
         p.DrawComboButton(*button(pmHorizontal, 1, 1), dc, r, true, true);
         p.DrawComboButton(*button(pmMenu, 0, 0), dc, r, false, false);
       }},
      {"DrawDropDownListBorder", [=](TdxBarPainter& p, HDC dc) { p.DrawDropDownListBorder(dc, r, clWindow); }},
      {"DrawMenuBorder",
       [=](TdxBarPainter& p, HDC dc) {
         // Both kinds of menu border, each with its own copy of the rectangle so that the second
         // run starts from the full size.
         for (bool detachable : {false, true}) {
           Bar->Detachable = detachable;
           TRect q = r;
           p.DrawMenuBorder(Bar, dc, q);
         }
         Bar->Detachable = false;
       }},
      {"DrawMenuClientBorder",
       [=](TdxBarPainter& p, HDC dc) {
         TRect q = r;
         p.DrawMenuClientBorder(Bar, dc, q, face);
       }},
      {"DrawMenuSeparator",
       [=](TdxBarPainter& p, HDC dc) { p.DrawMenuSeparator(*button(pmMenu, 0, 0), dc, r, true); }},
      {"DrawMenuItemFrame",
       [=](TdxBarPainter& p, HDC dc) {
         // Set for this frame only. The item is shared with the operations that come after.
         Item->Rarely = true;
         p.DrawMenuItemFrame(Bar, dc, Item, {8, 8, 100, 26}, true, true, true, false, r);
         Item->Rarely = false;
       }},
      {"FillMenuBackground", [=](TdxBarPainter& p, HDC dc) { p.FillMenuBackground(Bar, dc, r, r, face, clNone); }},
      {"DrawListItem", [=](TdxBarPainter& p, HDC dc) { p.DrawListItem(dc, r, "Entry", true, 1); }},
      {"DrawEdit",
       [=](TdxBarPainter& p, HDC dc) {
         for (bool selected : {false, true})
           for (bool inMenu : {false, true}) p.DrawEdit(*edit(selected, inMenu), dc, r);
       }},
      {"DrawEditFrame",
       [=](TdxBarPainter& p, HDC dc) {
         TRect q = r;
         p.DrawEditFrame(*edit(false, false), dc, q, false);
       }},
      {"DrawPickerButton",
       [=](TdxBarPainter& p, HDC dc) { p.DrawPickerButton(*button(pmHorizontal, 1, 0), dc, r, true); }},
      {"DrawDoubleFrame", [=](TdxBarPainter& p, HDC dc) { p.DrawDoubleFrame(dc, r, face); }},
      {"DrawPushButton", [=](TdxBarPainter& p, HDC dc) { p.DrawPushButton(dc, r, "OK", false); }},
      {"DrawSpinButton",
       [=](TdxBarPainter& p, HDC dc) { p.DrawSpinButton(*button(pmHorizontal, 0, 0), dc, r, true, 0, true); }},
      {"DrawProgress", [=](TdxBarPainter& p, HDC dc) { p.DrawProgress(Bar, dc, r, 0, 100, 40, false, false); }},
      {"DrawStaticHeader", [=](TdxBarPainter& p, HDC dc) { p.DrawStaticHeader(*button(pmMenu, 1, 0), dc, r); }},
      {"DrawStaticItem",
       [=](TdxBarPainter& p, HDC dc) {
         // All border styles from 0 to 4, with the alignment going through its three values at the
         // same time.
         for (int style = 0; style <= 4; ++style) {
           auto s = std::make_shared<TSP>(Item);
           s->Caption = "Label";
           s->BorderStyle = style;
           s->BorderOffsets = {2, 2, 2, 2};
           s->Alignment = style % 3;
           p.DrawStaticItem(*s, dc, r);
         }
       }},
      {"DrawSeparatorControl",
       [=](TdxBarPainter& p, HDC dc) {
         auto s = std::make_shared<TdxBarSeparatorControlDrawParams>(Item);
         s->Caption = "Group";
         s->PaintType = pmMenu;
         p.DrawSeparatorControl(*s, dc, r);
       }},
      {"DrawDockedBarFrame", [=](TdxBarPainter& p, HDC dc) { TRect q = r; p.DrawDockedBarFrame(Bar, dc, q, face); },
       true},
  };
  return ops;
}

// Each painter runs the whole list twice: once so that shared objects get created, then again with
// the state of the context compared after every operation.
TEST_F(BarPainterTest, EveryOperationOfEveryStyleLeavesTheContextAsItFoundIt) {
  Item->Glyph = MarkedGlyph();
  Bar->Hides = true;
  TdxBarStandardPainter standard;
  TdxBarEnhancedPainter enhanced;
  TdxBarFlatPainter flat;
  TdxBarOffice11Painter office11;
  TdxBarXPPainter xp;
  // The skin look with its skin and without one.
  TScopedBarSkin skin;
  TdxBarSkinPainter skinned, bare;
  skinned.Construct(Xmas2008BluePainter());
  // If the skin were missing, this painter would take the same path as the bare one and the
  // skinned drawing would go untested without notice.
  ASSERT_NE(skinned.SkinInfo(), nullptr);
  Manager->SetFlatCloseButton(true);
  Surface s(140, 40);
  HDC dc = s.Canvas()->Handle();
  // Text drawing often switches the background mode to TRANSPARENT, so starting from OPAQUE makes
  // a mode that was not restored visible.
  SetBkMode(dc, OPAQUE);
  // Smaller than the surface, so a clip that was dropped, widened or narrowed can be told from
  // this one. SelectClipRgn copies the region, and the handle stays with the test for comparing
  // and reselecting.
  HRGN clip = CreateRectRgn(1, 1, 130, 36);
  SelectClipRgn(dc, clip);
  // Taken once, before anything is drawn. Comparing handles shows whether an operation put back
  // the very objects it found.
  const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH),
                font = GetCurrentObject(dc, OBJ_FONT);
  // GetClipRgn writes into a region that already exists. Making it here, before the counting
  // starts, keeps it out of the differences.
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  for (TdxBarPainter* painter : std::initializer_list<TdxBarPainter*>{&Painter, &standard, &enhanced, &flat, &office11, &xp, &skinned, &bare}) {
    // Warm the shared canvases and brushes once so that their first use does not count.
    for (auto& op : Operations(Bar, Item)) {
      op.run(*painter, dc);
      // Some operations exclude what they drew, and without this the following ones would paint
      // into an ever smaller area.
      SelectClipRgn(dc, clip);
    }
    // Counted per painter and after its first round. The count covers the whole process, so an
    // object left behind by any helper shows up too.
    const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (auto& op : Operations(Bar, Item)) {
      const std::string name = std::string(painter->ClassName()) + " " + op.name;
      op.run(*painter, dc);
      // The baseline stays the same for the whole round, so after one leak the later operations
      // fail as well. The first name reported is the one to look at.
      EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects) << name;
      EXPECT_EQ(GetBkMode(dc), OPAQUE) << name;
      EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen) << name;
      EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush) << name;
      EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font) << name;
      if (!op.excludesByDesign) {
        // GetClipRgn returns 1 only when the context has a clip region. An operation that removed
        // it would return 0, and comparing regions would then say nothing.
        ASSERT_EQ(GetClipRgn(dc, now), 1) << name;
        EXPECT_TRUE(EqualRgn(now, clip)) << name << ": the clip region";
      }
      SelectClipRgn(dc, clip);
    }
  }
  // Both regions were created by this test. The context works with its own copy, so they can be
  // deleted while it still exists.
  DeleteObject(now);
  DeleteObject(clip);
}

// Restoring the context must also work when an exception leaves DrawEdit halfway, so the item is
// told to raise while its text is drawn.
TEST_F(BarPainterTest, AnEditWhoseTextRaisesLeavesTheContextIntact) {
  Item->ThrowOnEditText = true;
  Surface s(140, 40);
  HDC dc = s.Canvas()->Handle();
  SetBkMode(dc, OPAQUE);
  TdxBarEditLikeControlDrawParams e(Item);
  e.ContentRect = {10, 6, 120, 30};
  EXPECT_THROW(Painter.DrawEdit(e, dc, {4, 4, 130, 32}), Exception);  // warms the shared canvas
  const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // The clip box is the bounding rectangle of what can be painted, so a clip narrowed to the
  // content rectangle and left behind would make it smaller.
  RECT before{};
  GetClipBox(dc, &before);
  // Only this second call is measured, between the values taken above and those read below.
  EXPECT_THROW(Painter.DrawEdit(e, dc, {4, 4, 130, 32}), Exception);
  RECT after{};
  GetClipBox(dc, &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects);
  // The paint canvas is shared, so a level left behind by the exception would still be there for
  // the next painting.
  EXPECT_EQ(PaintCanvasInstance()->LevelCount(), 0) << "the paint canvas level was popped";
}

}  // namespace
}  // namespace barpaintertest
