// The toolbar's mark and MDI buttons fading between their normal and hot looks, with a painter that
// draws fading pictures and the fader on the virtual clock. The toolbar window is a double here:
// it has a mark and MDI buttons at fixed places and, as the toolbar does, fades its mark in when it
// leaves the normal state and out when it leaves the hot one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/system/Clock.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarItemControlFixture.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/bars/BarFadingHelpers.h"
#include "ui/bars/BarFlatPainter.h"
#include "ui/bars/BarSkinPainter.h"
#include "ui/foundation/graphics/BitmapPixels.h"

namespace {

using namespace win;

// Pure blue and pure red share no channel, so a blend between them shows its progress in red and
// blue separately.
constexpr TColor kNormal = clBlue, kHot = clRed;

// Draws the mark and the MDI buttons in one colour for the normal look and another for the hot
// one, into the left half of the picture only: the right half keeps the cleared picture's alpha.
class TFadingMarkPainter : public TdxBarFlatPainter, public IdxBarPainterFading {
  VW_CLASS(TFadingMarkPainter, TdxBarFlatPainter)
 public:
  bool MakesImagesOpaque() override { return Opaque; }
  void DrawMarkForFade(TCustomdxBarControl* /*BarControl*/, HDC DC, bool Hot, const TRect& R) override {
    // Records the call as well as drawing, so tests can check which looks were asked for, in what
    // order and in which rectangle.
    Marks.emplace_back(R, Hot);
    FillHalf(DC, R, Hot ? kHot : kNormal);
  }
  void DrawButtonForFade(TBP& /*P*/) override {}
  void DrawMDIButton(TB* /*Bar*/, HDC DC, const TRect& R, int Kind, int State) override {
    Buttons.push_back({R, Kind, State});
    // State 2 is the hot look here; any other state is drawn as normal.
    FillHalf(DC, R, State == 2 ? kHot : kNormal);
  }

  struct Button {
    TRect Bounds;
    int Kind, State;
  };
  // Pictures as GDI draws them carry no alpha: only opaque ones show.
  bool Opaque = true;
  std::vector<std::pair<TRect, bool>> Marks;
  std::vector<Button> Buttons;

 private:
  // The width is halved in integers: a mark 12 wide gets columns 0 to 5 filled and 6 to 11 left
  // alone. Checks of the colour must therefore sample the left half.
  static void FillHalf(HDC DC, const TRect& R, TColor Color) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    RECT half{R.Left, R.Top, R.Left + (R.Right - R.Left) / 2, R.Bottom};
    FillRect(DC, &half, brush);
    DeleteObject(brush);
  }
};

class TFadingToolbar : public TStandInBar {
  VW_CLASS(TFadingToolbar, TStandInBar)
 public:
  using TStandInBar::TStandInBar;
  bool HasMark() const override { return Mark; }
  // 12 by 22 in size, which is what the fade pictures must measure once moved to the origin.
  TRect MarkRect() const override { return {170, 2, 182, 24}; }
  bool ShowsMDIOrCloseButtons() const override { return MDIButtons; }
  // Buttons are 16 by 14 and 20 apart, so button 1 covers {120, 4, 136, 18}.
  TRect MDIButtonRect(int AIndex) const override { return {100 + 20 * AIndex, 4, 116 + 20 * AIndex, 18}; }
  void RedrawMark() override {
    ++MarkRedraws;
    TStandInBar::RedrawMark();
  }
  void WndProc(TMessage& Message) override {
    // Counts background erasures, which lets a test tell a repaint with the background from one
    // without it.
    if (Message.Msg == WM_ERASEBKGND) ++Erases;
    TStandInBar::WndProc(Message);
  }
  // State 0 is normal, 1 hot and 2 dropped. The new state is stored before CanFade is asked,
  // because the answer depends on it: going from 0 to 2 starts no fade since a dropped mark cannot
  // fade. From 2 back to 0 neither branch matches.
  void SetMarkState(int AState) override {
    if (AState == FMarkState) return;
    const int previous = FMarkState;
    FMarkState = AState;
    if (MarkFadingHelper()->CanFade()) {
      if (previous == 1) BarFader()->FadeOut(MarkFadingHelper());
      if (previous == 0) BarFader()->FadeIn(MarkFadingHelper());
    }
    RedrawMark();
  }
  bool Mark = true, MDIButtons = true;
  int MarkRedraws = 0, Erases = 0;
};

class BarFadingHelpersTest : public BarItemControlFixture {
 protected:
  void SetUp() override {
    BarItemControlFixture::SetUp();
    Fader = std::make_unique<TdxFader>(1);
    Bar = new TFadingToolbar(M, dxBarKindToolbar);
    // The toolbar's fades run in the fixture's own fader, so tests can follow them through its
    // element count and timer.
    Bar->Fader = Fader.get();
    Bar->SetPainter(&Painter);
    Form->Show();
    Bar->SetBounds(100, 100, 200, 26);
    Bar->HandleNeeded();
    Bar->ShowNoActivate();
    Bar->SetVisible(true);
  }
  // The toolbar goes before the fader, since freeing it takes its running fades out of the fader.
  // Bar is already null here after the test that frees the toolbar itself.
  void TearDown() override {
    TObject::Free(Bar);
    Fader.reset();
    BarItemControlFixture::TearDown();
    // The skin goes after the manager whose painter draws with it.
    Skin.reset();
  }
  // Moves the virtual clock on by one timer interval and then empties the message queue, so a
  // timer message that came due is handled before the test looks at the result.
  void Tick() {
    Clock->Advance(TdxFader::TimerInterval);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // The colour a helper shows at the left half's first pixel, or kNone while it does not fade.
  static constexpr COLORREF kNone = 0xFFFFFFFF;
  // Draws the helper's current frame into a fresh bitmap and reads pixel (1, 1), which lies in the
  // half the painter fills. DrawFadingImage returning false means there is no frame to show.
  static COLORREF Shown(TdxFadingObjectHelper* Helper, int Width, int Height) {
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(Width, Height);
    if (!Helper->DrawFadingImage(picture.Canvas()->Handle(), {0, 0, Width, Height})) return kNone;
    return GetPixel(picture.Canvas()->Handle(), 1, 1);
  }
  static std::vector<int> Alphas(TBitmap* Picture) {
    TRGBColors colors;
    EXPECT_TRUE(GetBitmapColors(Picture->Handle(), colors, true));
    std::vector<int> alphas;
    for (const TRGBQuad& q : colors) alphas.push_back(q.rgbReserved);
    return alphas;
  }

  // Declared before the fader so that it is destroyed after it.
  platform::ScopedVirtualClock Clock;
  std::unique_ptr<TdxFader> Fader;
  std::unique_ptr<barpaintertest::TScopedBarSkin> Skin;
  TFadingMarkPainter Painter;
  TFadingToolbar* Bar = nullptr;
};

TEST_F(BarFadingHelpersTest, HoveringTheMarkFadesFromTheNormalLookToTheHotOne) {
  auto* helper = static_cast<TdxBarControlMarkFadingHelper*>(Bar->MarkFadingHelper());
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->CanFade());
  Bar->SetMarkState(1);
  ASSERT_EQ(Fader->ElementCount(), 1);
  EXPECT_EQ(Fader->ElementAt(0)->State(), fsFadingIn);
  // Starting the fade has the painter draw both end pictures at once, normal first and hot second.
  // The mark's {170, 2, 182, 24} becomes {0, 0, 12, 22}.
  ASSERT_EQ(Painter.Marks.size(), 2u);
  EXPECT_EQ(Painter.Marks[0], std::make_pair(TRect{0, 0, 12, 22}, false)) << "the normal look, at the origin";
  EXPECT_EQ(Painter.Marks[1], std::make_pair(TRect{0, 0, 12, 22}, true));
  EXPECT_EQ(Shown(helper, 12, 22), ColorToRGB(kNormal));

  // Frame by frame the blue gives way to red, and each frame redraws the mark.
  std::vector<COLORREF> frames;
  const int redraws = Bar->MarkRedraws;
  // The limit of 20 frames ends the loop even if the fade never finishes.
  while (Fader->ElementCount() > 0 && frames.size() < 20) {
    Tick();
    // The tick that ends the fade leaves the helper idle with no frame to draw, so it is left out
    // and the last recorded colour is a real frame.
    if (!helper->IsIdle()) frames.push_back(Shown(helper, 12, 22));
  }
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames.back(), ColorToRGB(kHot));
  // Neighbouring frames may be equal, but red must never drop and blue must never rise.
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(GetRValue(frames[i]), GetRValue(frames[i - 1])) << i;
    EXPECT_LE(GetBValue(frames[i]), GetBValue(frames[i - 1])) << i;
  }
  EXPECT_GT(Bar->MarkRedraws, redraws + 2);
  EXPECT_TRUE(helper->IsIdle()) << "the mark paints normally again once the fade is over";

  // The way back, drawn through the painter's own mark drawing while it fades.
  Bar->SetMarkState(0);
  ASSERT_EQ(Fader->ElementCount(), 1);
  EXPECT_EQ(Fader->ElementAt(0)->State(), fsFadingOut);
  TBitmap screen;
  screen.SetPixelFormat(pf32bit);
  screen.SetSize(40, 30);
  Painter.DrawMark(Bar, screen.Canvas()->Handle(), {10, 2, 22, 24});
  // Pixel (11, 3) is one in from the corner of the rectangle drawn at (10, 2). No tick has passed
  // since the fade out began, so it still shows the hot picture.
  EXPECT_EQ(GetPixel(screen.Canvas()->Handle(), 11, 3), ColorToRGB(kHot))
      << "the mark shows the fade's picture";
}

// The program's own fading painter: the skin's mark in its normal and hot looks, made opaque.
TEST_F(BarFadingHelpersTest, TheSkinPainterFadesTheMarkBetweenItsSkinsLooks) {
  // The skin is set up before its name is chosen below, and removing the test painter then leaves
  // the bar with the skin painter.
  Skin = std::make_unique<barpaintertest::TScopedBarSkin>();
  M->SetStyle(bmsUseLookAndFeel);
  M->LookAndFeel()->SetSkinName("Xmas2008Blue");
  Bar->SetPainter(nullptr);
  ASSERT_NE(dynamic_cast<TdxBarSkinPainter*>(Bar->BarPainter()), nullptr);
  EXPECT_TRUE(Bar->AllowsFading());

  TdxFadingObjectHelper* helper = Bar->MarkFadingHelper();
  TBitmap* normal = nullptr;
  TBitmap* hot = nullptr;
  int timing = 0;
  // One variable serves for all four timings because this test does not look at them.
  helper->PrepareFadingImages(normal, hot, timing, timing, timing, timing);
  // The caller owns the two pictures that PrepareFadingImages hands out, so they are put under
  // unique_ptr at once.
  std::unique_ptr<TBitmap> keepNormal(normal), keepHot(hot);
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(hot, nullptr);
  const std::vector<int> alphas = Alphas(normal);
  EXPECT_TRUE(std::all_of(alphas.begin(), alphas.end(), [](int a) { return a == 255; }));
  TRGBColors normalPixels, hotPixels;
  GetBitmapColors(normal->Handle(), normalPixels, true);
  GetBitmapColors(hot->Handle(), hotPixels, true);
  int differ = 0;
  for (std::size_t i = 0; i < normalPixels.size(); ++i)
    differ += normalPixels[i].rgbRed != hotPixels[i].rgbRed || normalPixels[i].rgbBlue != hotPixels[i].rgbBlue;
  // The pictures have 12 * 22 = 264 pixels; more than 20 must differ in red or blue, so a few
  // stray pixels do not pass for a different look.
  EXPECT_GT(differ, 20) << "the hot look is not the normal one";

  // Every frame of the fade, four times as large, side by side.
  constexpr int kZoom = 4, kW = 12 * kZoom, kH = 22 * kZoom;
  // Room for eight frames of 48 by 88, which is why the loop below stops at eight.
  surfacetest::Surface strip(8 * kW, kH, clFuchsia);
  int frame = 0;
  Bar->SetMarkState(1);
  ASSERT_EQ(Fader->ElementCount(), 1);
  while (Fader->ElementCount() > 0 && frame < 8) {
    // Drawn before the tick, so the first cell holds the start of the fade.
    helper->DrawFadingImage(strip.Canvas()->Handle(), {frame * kW, 0, (frame + 1) * kW, kH});
    ++frame;
    Tick();
  }
  strip.Save("bars/fading-mark-skin.png");
  EXPECT_GE(frame, 4);
  // Compares the centre pixel of the first cell with that of the last one drawn; with 5 frames
  // that is x = 24 against x = 4 * 48 + 24 = 216.
  EXPECT_NE(strip.At(kW / 2, kH / 2), strip.At((frame - 1) * kW + kW / 2, kH / 2)) << "the fade moves";
}

TEST_F(BarFadingHelpersTest, OpaqueImagesOnlyWhenThePainterSaysSo) {
  TdxFadingObjectHelper* helpers[] = {Bar->MarkFadingHelper(), Bar->MDIButtonFadingHelper(2)};
  for (bool opaque : {false, true})
    for (TdxFadingObjectHelper* helper : helpers) {
      SCOPED_TRACE(testing::Message() << helper->ClassName() << (opaque ? " opaque" : " as drawn"));
      Painter.Opaque = opaque;
      TBitmap* normal = nullptr;
      TBitmap* hot = nullptr;
      // The value -7 is only a marker: finding it unchanged afterwards shows that the helper did
      // not write the timings.
      int inCount = -7, inDelay = -7, outCount = -7, outDelay = -7;
      helper->PrepareFadingImages(normal, hot, inCount, inDelay, outCount, outDelay);
      std::unique_ptr<TBitmap> keepNormal(normal), keepHot(hot);
      ASSERT_NE(normal, nullptr);
      ASSERT_NE(hot, nullptr);
      EXPECT_EQ(normal->PixelFormat(), pf32bit);
      EXPECT_EQ((std::vector<int>{inCount, inDelay, outCount, outDelay}), (std::vector<int>{-7, -7, -7, -7}))
          << "the fader's timings stay as given";
      for (TBitmap* picture : {normal, hot}) {
        const std::vector<int> alphas = Alphas(picture);
        const bool allOpaque = std::all_of(alphas.begin(), alphas.end(), [](int a) { return a == 255; });
        // When the painter does not ask for opaque pictures, the alpha must stay as drawn, so at
        // least one pixel is below 255.
        EXPECT_EQ(allOpaque, opaque);
      }
    }
}

TEST_F(BarFadingHelpersTest, ADroppedMarkAPainterWithoutFadingOrNoMarkDoNotFade) {
  auto* helper = Bar->MarkFadingHelper();
  Bar->SetMarkState(2);
  EXPECT_FALSE(helper->CanFade()) << "dropped";
  EXPECT_EQ(Fader->ElementCount(), 0) << "normal to dropped: no fade";
  Bar->SetMarkState(0);
  EXPECT_EQ(Fader->ElementCount(), 0);

  Bar->Mark = false;
  EXPECT_FALSE(helper->CanFade()) << "no mark";
  Bar->Mark = true;

  TdxBarFlatPainter plain;
  // A plain flat painter does not implement IdxBarPainterFading, and that alone must rule out
  // fading for the mark and the MDI buttons alike.
  Bar->SetPainter(&plain);
  EXPECT_FALSE(Bar->AllowsFading());
  EXPECT_FALSE(helper->CanFade());
  EXPECT_FALSE(Bar->MDIButtonFadingHelper(0)->CanFade());
  Bar->SetMarkState(1);
  EXPECT_EQ(Fader->ElementCount(), 0);
  TBitmap* normal = nullptr;
  TBitmap* hot = nullptr;
  int timing = 0;
  helper->PrepareFadingImages(normal, hot, timing, timing, timing, timing);
  EXPECT_EQ(normal, nullptr) << "only a fading painter gives pictures";
  EXPECT_EQ(hot, nullptr);
  // The plain painter is local to this test, so the bar gets the fixture's painter back before
  // that one is destroyed.
  Bar->SetPainter(&Painter);

  Bar->Fader = nullptr;
  // The bar's own fader and the global one both have to be missing for this case. The global is
  // put back afterwards because it outlives the test.
  TdxFader* shared = FaderInstance;
  FaderInstance = nullptr;
  EXPECT_FALSE(Bar->AllowsFading()) << "no fader";
  FaderInstance = shared;
}

TEST_F(BarFadingHelpersTest, MDIButtonsFadeBetweenTheirNormalAndHotStates) {
  TdxBarControlMDIButtonFadingHelper* restore = Bar->MDIButtonFadingHelper(1);
  ASSERT_NE(restore, nullptr);
  EXPECT_EQ(restore->ButtonIndex(), 1);
  EXPECT_EQ(Bar->MDIButtonFadingHelper(3), nullptr);
  Bar->MDIButtons = false;
  EXPECT_FALSE(restore->CanFade()) << "no MDI or close buttons shown";
  Bar->MDIButtons = true;
  EXPECT_TRUE(restore->CanFade());

  // Started directly on the fader, since the toolbar double has no hover handling of its own for
  // these buttons.
  Fader->FadeIn(restore);
  ASSERT_EQ(Fader->ElementCount(), 1);
  ASSERT_EQ(Painter.Buttons.size(), 2u);
  for (const auto& b : Painter.Buttons) {
    EXPECT_EQ(b.Bounds, (TRect{0, 0, 16, 14})) << "the button at the origin";
    EXPECT_EQ(b.Kind, 1);
  }
  EXPECT_EQ(Painter.Buttons[0].State, 0);
  EXPECT_EQ(Painter.Buttons[1].State, 2);
  EXPECT_EQ(Shown(restore, 16, 14), ColorToRGB(kNormal));

  // A frame invalidates the button, background and all.
  UpdateWindow(Bar->Handle());
  // The UpdateWindow above has painted whatever was pending, so the update region and the erase
  // count below come from RepaintOwner alone.
  Bar->Erases = 0;
  restore->RepaintOwner();
  RECT dirty{};
  // FALSE keeps GetUpdateRect from erasing the background itself; the erase is left for the
  // UpdateWindow that follows, where it is counted.
  EXPECT_TRUE(GetUpdateRect(Bar->Handle(), &dirty, FALSE));
  EXPECT_EQ(TRect(dirty), Bar->MDIButtonRect(1));
  UpdateWindow(Bar->Handle());
  EXPECT_EQ(Bar->Erases, 1);
  while (Fader->ElementCount() > 0) Tick();
  EXPECT_TRUE(restore->IsIdle());
}

TEST_F(BarFadingHelpersTest, FreeingTheToolbarMidFadeStopsItsFades) {
  Bar->SetMarkState(1);
  Fader->FadeIn(Bar->MDIButtonFadingHelper(0));
  // One fade for the mark and one for MDI button 0, so the toolbar has to withdraw more than one
  // helper.
  ASSERT_EQ(Fader->ElementCount(), 2);
  Tick();
  TObject::Free(Bar);
  // Cleared so that TearDown does not free the toolbar a second time.
  Bar = nullptr;
  EXPECT_EQ(Fader->ElementCount(), 0);
  EXPECT_FALSE(Fader->TimerEnabled());
  // A fade still held by the fader would touch the freed toolbar during these ticks.
  for (int i = 0; i < 5; ++i) Tick();
}

}  // namespace
