// Drop shadows: where the strips go for each way a menu can touch what it dropped from, their
// alpha on the headless composite, the 2-pixel fallback, and the strips as windows (behind the
// menu, transparent to the mouse, rebuilt on a move, hidden without a rebuild).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/win/Hooks.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarItemControlFixture.h"
#include "ui/bars/BarShadow.h"
#include "ui/foundation/geometry/Geometry.h"
#include "ui/foundation/graphics/BitmapPixels.h"

namespace {

using namespace win;

// One strip reduced to what the tests compare. In the tables kind 0 is a strip lying along a
// bottom or top edge and kind 1 one standing along a right edge; Ends combines the fade flags.
struct PartRow {
  TRect Bounds;
  int Kind, Ends;
};

bool operator==(const PartRow& A, const PartRow& B) {
  return A.Bounds == B.Bounds && A.Kind == B.Kind && A.Ends == B.Ends;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PartRow; without it a failed comparison would print raw bytes.
void PrintTo(const PartRow& P, std::ostream* Out) {
  *Out << "{(" << P.Bounds.Left << "," << P.Bounds.Top << "," << P.Bounds.Right << "," << P.Bounds.Bottom << ") kind "
       << P.Kind << " ends " << P.Ends << "}";
}

// Skips empty slots but keeps the slot order, so the expected rows have to be listed in that order
// too.
std::vector<PartRow> PartsOf(const TdxBarShadow& Shadow) {
  std::vector<PartRow> parts;
  for (int i = 0; i < TdxBarShadow::MaxParts; ++i)
    if (TdxBarShadowPart* p = Shadow.Parts(i)) parts.push_back({TRect(p->BoundsRect()), p->StripKind(), p->FadedEnds()});
  return parts;
}

// ---- geometry: no windows, only the strips' places -----------------------------------------------

class BarShadowGeometryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Both are globals that the tests overwrite, so the values saved when the fixture was
    // constructed are put back.
    UpdateLayeredWindowProc = FSavedProc;
    ScreenColorDepth = FSavedDepth;
  }
  // S = 4 with layered windows, 2 without.
  void UseThickness(int S) {
    // Setting the entry point to null is enough to get the 2-pixel fallback. The colour depth is
    // held at 32 so that it has no say in the choice.
    UpdateLayeredWindowProc = S == 4 ? &win::UpdateLayeredWindow : nullptr;
    ScreenColorDepth = 32;
  }

 private:
  TUpdateLayeredWindowProc FSavedProc = UpdateLayeredWindowProc;
  int FSavedDepth = ScreenColorDepth;
};

TEST_F(BarShadowGeometryTest, StripsGoRoundTheWindowAndWhatItDroppedFrom) {
  constexpr int L = dxBarShadowFadeLeft, R = dxBarShadowFadeRight, T = dxBarShadowFadeTop;
  const TRect menu{100, 100, 200, 180}, item{300, 100, 400, 120};
  struct Row {
    const char* Case;
    int S;
    TRect Owner, Window;
    bool Horizontal;
    std::vector<PartRow> Parts;
  };
  // Strips are set off by S. For the narrower button with S = 4, its right strip begins at 80 + 4
  // = 84 and ends at 100, where the menu starts; the strip below the menu runs from 104 to 204. An
  // end that meets another strip does not fade, as with the last strip under the wider button,
  // whose flags are 0.
  const Row rows[] = {
      {"menu below a narrower button", 4, {100, 80, 130, 100}, menu, true,
       {{{130, 84, 134, 100}, 1, T}, {{104, 180, 204, 184}, 0, L | R}, {{200, 104, 204, 180}, 1, T}}},
      {"menu below a wider button", 4, {60, 80, 250, 100}, menu, true,
       {{{250, 84, 254, 100}, 1, T},
        {{104, 180, 204, 184}, 0, L | R},
        {{64, 100, 100, 104}, 0, L},
        {{200, 100, 254, 104}, 0, R},
        {{200, 100, 204, 180}, 1, 0}}},
      {"popup at a point", 4, {}, menu, true, {{{104, 180, 204, 184}, 0, L | R}, {{200, 104, 204, 180}, 1, T}}},
      {"sub-menu beside a taller item", 4, {100, 100, 200, 160}, {200, 110, 300, 140}, false,
       {{{300, 114, 304, 140}, 1, T},
        {{200, 104, 204, 110}, 1, T},
        {{104, 160, 204, 164}, 0, L | R},
        {{200, 140, 204, 160}, 1, 0},
        {{200, 140, 304, 144}, 0, R}}},
      {"sub-menu beside a shorter item", 4, {100, 100, 200, 120}, {200, 100, 300, 200}, false,
       {{{300, 104, 304, 200}, 1, T}, {{104, 120, 200, 124}, 0, L}, {{204, 200, 304, 204}, 0, L | R}}},
      {"menu flipped above its button", 4, {100, 180, 130, 200}, menu, true,
       {{{200, 104, 204, 180}, 1, T},
        {{104, 200, 134, 204}, 0, L | R},
        {{130, 180, 204, 184}, 0, R},
        {{130, 180, 134, 200}, 1, 0}}},
      {"sub-menu left of its item", 4, item, {200, 100, 300, 200}, false,
       {{{400, 104, 404, 120}, 1, T},
        {{204, 200, 304, 204}, 0, L | R},
        {{300, 120, 304, 200}, 1, 0},
        {{300, 120, 404, 124}, 0, R}}},

      {"menu below a narrower button", 2, {100, 80, 130, 100}, menu, true,
       {{{130, 82, 132, 100}, 1, T}, {{102, 180, 202, 182}, 0, L | R}, {{200, 102, 202, 180}, 1, T}}},
      {"menu below a wider button", 2, {60, 80, 250, 100}, menu, true,
       {{{250, 82, 252, 100}, 1, T},
        {{102, 180, 202, 182}, 0, L | R},
        {{62, 100, 100, 102}, 0, L},
        {{200, 100, 252, 102}, 0, R},
        {{200, 100, 202, 180}, 1, 0}}},
      {"popup at a point", 2, {}, menu, true, {{{102, 180, 202, 182}, 0, L | R}, {{200, 102, 202, 180}, 1, T}}},
      {"sub-menu beside a taller item", 2, {100, 100, 200, 160}, {200, 110, 300, 140}, false,
       {{{300, 112, 302, 140}, 1, T},
        {{200, 102, 202, 110}, 1, T},
        {{102, 160, 202, 162}, 0, L | R},
        {{200, 140, 202, 160}, 1, 0},
        {{200, 140, 302, 142}, 0, R}}},
      {"sub-menu beside a shorter item", 2, {100, 100, 200, 120}, {200, 100, 300, 200}, false,
       {{{300, 102, 302, 200}, 1, T}, {{102, 120, 200, 122}, 0, L}, {{202, 200, 302, 202}, 0, L | R}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.Case << ", S = " << row.S);
    UseThickness(row.S);
    // The expected rectangles depend on the thickness, so a wrong one stops the test here instead
    // of failing row by row.
    ASSERT_EQ(BarShadowStripThickness(), row.S);
    TdxBarShadow shadow(nullptr);
    shadow.SetBounds(row.Owner, row.Window);
    EXPECT_EQ(shadow.HorizontalSeam(), row.Horizontal);
    EXPECT_EQ(PartsOf(shadow), row.Parts);
    EXPECT_EQ(shadow.PartCount(), static_cast<int>(row.Parts.size()));
  }
}

TEST_F(BarShadowGeometryTest, TheUpperOrLeftRectangleComesFirst) {
  UseThickness(4);
  TdxBarShadow shadow(nullptr);
  const TRect menu{100, 100, 200, 180};
  // The owner is passed first and the window second, but the shadow sorts them by place, so
  // FirstRect may be either of them.
  shadow.SetBounds({100, 80, 130, 100}, menu);
  EXPECT_EQ(shadow.FirstRect(), (TRect{100, 80, 130, 100})) << "button above the menu";
  shadow.SetBounds({100, 180, 130, 200}, menu);
  EXPECT_EQ(shadow.FirstRect(), menu) << "menu above the button";
  EXPECT_EQ(shadow.SecondRect(), (TRect{100, 180, 130, 200}));
  shadow.SetBounds({200, 100, 300, 120}, menu);
  EXPECT_EQ(shadow.FirstRect(), menu) << "menu left of the item";
  EXPECT_FALSE(shadow.HorizontalSeam());
  // The window's bottom of 0 is level with the empty owner's top, so comparing edges alone could
  // take the window for the upper rectangle.
  shadow.SetBounds({}, {100, 100, 200, 0});
  EXPECT_EQ(shadow.FirstRect(), TRect{}) << "an empty owner never takes the window's place";
}

TEST_F(BarShadowGeometryTest, APartsPictureFadesFromItsEdgeAndAtItsEnds) {
  UseThickness(4);
  TdxBarShadow shadow(nullptr);
  shadow.SetBounds({}, {100, 100, 200, 180});
  // Part 0: below the window (fading at both ends); part 1: right of it (fading at the top).
  auto alphaOf = [](TdxBarShadowPart* P) {
    TRGBColors colors;
    EXPECT_TRUE(GetBitmapColors(P->AlphaImage()->Handle(), colors, true));
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(P->Height()));
    for (int y = 0; y < P->Height(); ++y)
      for (int x = 0; x < P->Width(); ++x) {
        const TRGBQuad q = colors[static_cast<std::size_t>(y) * P->Width() + x];
        // The pixels are premultiplied, and black times any alpha stays 0, so the shadow lives in
        // the alpha byte alone.
        EXPECT_EQ(q.rgbRed | q.rgbGreen | q.rgbBlue, 0) << "black at " << x << "," << y;
        rows[static_cast<std::size_t>(y)].push_back(q.rgbReserved);
      }
    return rows;
  };
  const auto below = alphaOf(shadow.Parts(0));
  ASSERT_EQ(below.size(), 4u);
  ASSERT_EQ(below[0].size(), 100u);
  for (int y = 0; y < 4; ++y) {
    // Away from the ends the alpha falls by 15 with each row from the window's edge: 60, 45, 30,
    // 15.
    const int edge = 60 - 15 * y;
    EXPECT_EQ(below[y][50], edge) << "row " << y;
    for (int k = 0; k < 4; ++k) {
      // An end fades in over S columns in fifths: the first has 1/5 of the row's alpha and the
      // fourth 4/5, and the next has all of it. In row 1 that is 9, 18, 27, 36 and then 45.
      EXPECT_EQ(below[y][k], MulDiv(edge, k + 1, 5)) << "left end, row " << y << " column " << k;
      EXPECT_EQ(below[y][99 - k], MulDiv(edge, k + 1, 5)) << "right end, row " << y;
    }
  }
  EXPECT_EQ((std::vector<int>{below[0][0], below[0][1], below[0][2], below[0][3], below[0][4]}),
            (std::vector<int>{12, 24, 36, 48, 60}));
  const auto right = alphaOf(shadow.Parts(1));
  // The strip starts 4 below the window's top and ends at its bottom: 180 - 104 = 76 rows.
  ASSERT_EQ(right.size(), 76u);
  EXPECT_EQ(right[40], (std::vector<int>{60, 45, 30, 15})) << "columns fade from the window's edge";
  EXPECT_EQ(right[0], (std::vector<int>{12, 9, 6, 3})) << "the top end";
  EXPECT_EQ(right[3], (std::vector<int>{48, 36, 24, 12}));
  EXPECT_EQ(right[75], right[40]) << "the bottom end does not fade";
}

// ---- strips as windows on the headless screen -----------------------------------------------------

class BarShadowTest : public BarItemControlFixture {
 protected:
  void SetUp() override {
    BarItemControlFixture::SetUp();
    // Flat is a style that casts a shadow. Over a white form each shadow pixel then reads as 255
    // less its alpha, which is what the grey values in these tests are.
    M->SetStyle(bmsFlat);
    Form->SetColor(clWhite);
    Form->SetBounds(200, 150, 500, 400);
  }
  void TearDown() override {
    // The fallback tests may leave the screen at 8 bits, and the constants are read again so that
    // they follow the restored depth.
    platform::SetScreenBitsPerPixel(32);
    RefreshScreenConstants();
    BarItemControlFixture::TearDown();
  }
  // A menu window at a screen place, its shadow shown.
  TStandInBar* Menu(const TRect& R, const TRect& Owner = {}) {
    TStandInBar* bar = NewBar(dxBarKindMenu, {Make("Open"), Make("Save")}, R.Left, R.Top);
    // Switched off before the bounds are set, so the menu keeps the given size instead of fitting
    // its items. The owner's place is also set first, because the strips depend on both
    // rectangles.
    bar->AutoSize = false;
    bar->SetOwnerScreenBounds(Owner);
    bar->SetBounds(R.Left, R.Top, WidthOfRect(R), HeightOfRect(R));
    Settle();
    return bar;
  }
  static void Settle() { Application->ProcessMessages(); }
  static std::uint32_t ScreenAt(int X, int Y) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = platform::Headless()->ComposeScreen(w, h);
    return screen[static_cast<std::size_t>(Y) * w + X] & 0xFFFFFF;
  }
  // Reads the lowest byte only, which is enough as long as the pixel is grey, as black blended
  // over white is.
  static int Grey(std::uint32_t Pixel) { return static_cast<int>(Pixel & 0xFF); }
  // Every part's window handle (none for a part without one).
  static std::vector<HWND> Windows(TdxBarShadow* Shadow) {
    std::vector<HWND> windows;
    // HandleAllocated is asked before Handle, since Handle alone would create the missing window
    // and spoil the count.
    for (int i = 0; i < TdxBarShadow::MaxParts; ++i)
      if (TdxBarShadowPart* p = Shadow->Parts(i); p && p->HandleAllocated()) windows.push_back(p->Handle());
    return windows;
  }
};

TEST_F(BarShadowTest, StripsShowTheirAlphaOverAWhiteForm) {
  // The window's bottom-left corner at (253, 300): a 3-pixel strip below the wider button's part.
  TStandInBar* bar = Menu({250, 200, 350, 260}, {243, 180, 400, 200});
  TdxBarShadow* shadow = bar->Shadow();
  ASSERT_TRUE(shadow->Shown());
  ASSERT_TRUE(BarShadowLayered());

  // Below the window: rows at 60, 45, 30, 15 from the edge show 255 - alpha over white.
  const int y0 = 260;
  // From the edge outwards the rows read 195, 210, 225 and 240.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Grey(ScreenAt(300, y0 + y)), 255 - (60 - 15 * y)) << "row " << y;
  EXPECT_EQ(ScreenAt(300, y0 + 4), 0xFFFFFFu) << "nothing beyond the strip";
  // Its left end fades in over four columns: 12, 24, 36, 48 in the top row.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Grey(ScreenAt(254 + k, y0)), 255 - 12 * (k + 1)) << "column " << k;
  EXPECT_EQ(Grey(ScreenAt(258, y0)), 195);

  // The strip under the button's part left of the window is 3 pixels wide: neither built nor shown.
  TdxBarShadowPart* narrow = nullptr;
  // The strip below the menu fades at both ends, so comparing for the left flag alone finds the
  // narrow one.
  for (int i = 0; i < TdxBarShadow::MaxParts; ++i)
    if (TdxBarShadowPart* p = shadow->Parts(i); p && p->FadedEnds() == dxBarShadowFadeLeft) narrow = p;
  ASSERT_NE(narrow, nullptr);
  // It would start at 243 + 4 = 247 and has to stop at the menu's left edge, 250. That is less
  // than the 4 columns an end needs to fade.
  EXPECT_EQ(TRect(narrow->BoundsRect()), (TRect{247, 200, 250, 204}));
  EXPECT_FALSE(narrow->Buildable());
  EXPECT_TRUE(narrow->AlphaImage()->Empty());
  EXPECT_FALSE(narrow->HandleAllocated());
  EXPECT_EQ(ScreenAt(248, 200), 0xFFFFFFu);
  // The seam under the window's top edge stays free: the window's right strip begins at the owner.
  EXPECT_EQ(ScreenAt(352, 199), 0xFFFFFFu) << "no shadow over the owner's own area";

  SaveScreenArea("bars/shadow-alpha-flat.png", {230, 170, 420, 280});
}

// Without layered windows, at 8 bits a pixel or with the entry point hidden from the binder.
class BarShadowFallbackTest : public BarShadowTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The limit is set before the base set-up runs, so that the fixture already starts with it.
    // True means 8 bits a pixel, false a missing entry point.
    if (GetParam())
      platform::SetScreenBitsPerPixel(8);
    else
      platform::HideModuleEntry("user32.dll", "UpdateLayeredWindow");
    BarShadowTest::SetUp();
  }
};

TEST_P(BarShadowFallbackTest, StripsAreTwoPixelBlackLines) {
  // At 8 bits the entry point is still bound and the depth alone rules out layering; in the other
  // case it is the reverse.
  EXPECT_EQ(UpdateLayeredWindowProc == nullptr, !GetParam());
  EXPECT_EQ(ScreenColorDepth, GetParam() ? 8 : 32);
  TStandInBar* bar = Menu({250, 200, 350, 260});
  EXPECT_FALSE(BarShadowLayered());
  const std::vector<PartRow> parts = PartsOf(*bar->Shadow());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].Bounds, (TRect{252, 260, 352, 262}));
  EXPECT_EQ(parts[1].Bounds, (TRect{350, 202, 352, 260}));
  ASSERT_EQ(Windows(bar->Shadow()).size(), 2u);
  for (HWND w : Windows(bar->Shadow())) {
    EXPECT_EQ(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_TRUE(IsWindowVisible(w));
  }
  // A strip that never paints shows the black a surface starts with.
  EXPECT_EQ(ScreenAt(300, 260), 0u);
  EXPECT_EQ(ScreenAt(300, 261), 0u);
  EXPECT_EQ(ScreenAt(300, 262), 0xFFFFFFu);
  EXPECT_EQ(ScreenAt(351, 230), 0u);
}

INSTANTIATE_TEST_SUITE_P(EightBitsOrNoEntryPoint, BarShadowFallbackTest, ::testing::Bool());

TEST_F(BarShadowTest, AClickOnAStripReachesTheFormBeneath) {
  TStandInBar* bar = Menu({250, 200, 350, 260});
  int downs = 0;
  TPoint at{};
  Form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    ++downs;
    at = {X, Y};
  };
  ASSERT_EQ(Windows(bar->Shadow()).size(), 2u);
  // The point lies in the strip below the menu, which covers 254 to 354 and 260 to 264, yet the
  // system must name the form.
  EXPECT_EQ(WindowFromPoint({300, 261}), Form->Handle());
  platform::Headless()->InjectMouseMove(300, 261);
  platform::Headless()->InjectMouseButton(platform::kButtonLeft, true);
  platform::Headless()->InjectMouseButton(platform::kButtonLeft, false);
  Settle();
  EXPECT_EQ(downs, 1);
  // The handler gets client coordinates, so the screen point is converted before the comparison.
  const POINT client = Form->ScreenToClient(POINT{300, 261});
  EXPECT_EQ(at, (TPoint{client.x, client.y}));
}

TEST_F(BarShadowTest, StripsLieRightBehindTheMenuAndTopmostWithATopmostMenu) {
  TStandInBar* bar = Menu({250, 200, 350, 260}, {250, 180, 280, 200});
  const std::vector<HWND> parts = Windows(bar->Shadow());
  ASSERT_EQ(parts.size(), 3u);
  // A set, because the order of the strips among themselves does not matter, just that no other
  // window comes between them and the menu.
  std::set<HWND> behind;
  HWND next = bar->Handle();
  for (std::size_t i = 0; i < parts.size(); ++i) behind.insert(next = GetWindow(next, GW_HWNDNEXT));
  EXPECT_EQ(behind, std::set<HWND>(parts.begin(), parts.end())) << "the next windows down are the strips";
  for (HWND w : parts) {
    // Owned windows stay above their owner by rule of the system only in the usual case, so the
    // order is checked separately above; ownership is what ties their life to the menu's window.
    EXPECT_EQ(GetWindow(w, GW_OWNER), bar->Handle());
    EXPECT_EQ(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  }

  // The menu moves from (250, 200) to (260, 210) and so no longer touches the owner's bottom edge
  // at 200. The strips are collected anew below because the move rebuilds them.
  SetWindowPos(bar->Handle(), HWND_TOPMOST, 260, 210, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Settle();
  const std::vector<HWND> topmost = Windows(bar->Shadow());
  ASSERT_EQ(topmost.size(), 2u) << "moved off its owner: the shadow of the window alone";
  for (HWND w : topmost) EXPECT_NE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  next = bar->Handle();
  behind.clear();
  for (std::size_t i = 0; i < topmost.size(); ++i) behind.insert(next = GetWindow(next, GW_HWNDNEXT));
  EXPECT_EQ(behind, std::set<HWND>(topmost.begin(), topmost.end()));
}

TEST_F(BarShadowTest, MovingRebuildsAndHidingKeepsTheStrips) {
  TStandInBar* bar = Menu({250, 200, 350, 260});
  TdxBarShadow* shadow = bar->Shadow();
  const std::vector<PartRow> before = PartsOf(*shadow);
  ASSERT_EQ(before.size(), 2u);

  bar->SetBounds(280, 230, 100, 60);
  Settle();
  const std::vector<PartRow> moved = PartsOf(*shadow);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].Bounds, ShiftRect(before[0].Bounds, 30, 30, true));
  EXPECT_EQ(moved[1].Bounds, ShiftRect(before[1].Bounds, 30, 30, true));
  // The menu's bottom edge is now at 230 + 60 = 290, and this is the strip's top row, past its
  // fading end: 255 - 60 = 195.
  EXPECT_EQ(Grey(ScreenAt(330, 290)), 195);
  EXPECT_EQ(ScreenAt(260, 261), 0xFFFFFFu) << "nothing left where the strip stood";

  // Hidden: the same strips, without windows; shown again: the same strips, with their pictures.
  TdxBarShadowPart* first = shadow->Parts(0);
  shadow->SetShown(false);
  Settle();
  // The same object and not an equal one: hiding gives up the windows but keeps the strips.
  EXPECT_EQ(shadow->Parts(0), first);
  EXPECT_EQ(PartsOf(*shadow), moved);
  EXPECT_TRUE(Windows(shadow).empty());
  EXPECT_EQ(ScreenAt(330, 290), 0xFFFFFFu);
  shadow->SetShown(true);
  Settle();
  EXPECT_EQ(shadow->Parts(0), first);
  EXPECT_EQ(Windows(shadow).size(), 2u);
  EXPECT_EQ(Grey(ScreenAt(330, 290)), 195) << "the picture comes back after it was put away";

  // Hiding the menu hides its shadow; freeing it takes the strips along.
  ShowWindow(bar->Handle(), SW_HIDE);
  Settle();
  EXPECT_FALSE(shadow->Shown());
  EXPECT_EQ(ScreenAt(330, 290), 0xFFFFFFu);
  bar->ShowNoActivate();
  Settle();
  EXPECT_EQ(Grey(ScreenAt(330, 290)), 195);
  TObject::Free(bar);
  // The bar was freed by the test itself, so the fixture must not keep it.
  Forget(bar);
  Settle();
  EXPECT_EQ(ScreenAt(330, 290), 0xFFFFFFu);
}

TEST_F(BarShadowTest, AStripWhoseWindowWentWithTheMenusWindowMakesANewOne) {
  TStandInBar* bar = Menu({250, 200, 350, 260});
  TdxBarShadowPart* part = bar->Shadow()->Parts(0);
  ASSERT_TRUE(part->HandleAllocated());
  // The system destroys owned windows along with their owner, so the strip loses its window
  // without being asked.
  bar->DestroyHandle();
  EXPECT_FALSE(part->HandleAllocated()) << "the owned strip went with the menu's window";
  bar->HandleNeeded();
  bar->ShowNoActivate();
  Settle();
  EXPECT_EQ(Windows(bar->Shadow()).size(), 2u);
  EXPECT_EQ(Grey(ScreenAt(300, 260)), 195);
}

// A menu with its shadow in each painter that casts one, over a white form.
TEST_F(BarShadowTest, Gallery) {
  const struct {
    TdxBarManagerStyle Style;
    const char* Name;
  } styles[] = {{bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"},
                {bmsOffice11, "office11"}, {bmsXP, "xp"}};
  int casting = 0;
  for (const auto& style : styles) {
    M->SetStyle(style.Style);
    TStandInBar* bar = NewBar(dxBarKindMenu, {Make("Open"), Make("Save"), Make("Close")}, 260, 210);
    bar->SetBounds(250, 200, bar->Width(), bar->Height());
    Settle();
    const bool wants = bar->ShowsShadow();
    EXPECT_EQ(bar->Shadow()->Shown(), wants) << style.Name;
    if (wants) {
      ++casting;
      const int bottom = 200 + bar->Height();
      // The strip starts at 254 and reaches full alpha at 258, so column 260 shows the plain 195
      // of the top row.
      EXPECT_EQ(Grey(ScreenAt(260, bottom)), 195) << style.Name;
      SaveScreenArea(std::string("bars/shadow-menu-") + style.Name + ".png",
                     {230, 180, 270 + bar->Width(), 220 + bar->Height()});
    }
    // Freed before the next style is set, so that no earlier menu or shadow appears in the next
    // picture.
    TObject::Free(bar);
    Forget(bar);
  }
  EXPECT_GE(casting, 2) << "Flat and Office11 at least";
}

}  // namespace
