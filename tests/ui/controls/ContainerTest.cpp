// The bordered container on the headless screen: its frame, shadow and window region checked on
// pixels, hot tracking under injected mouse input, keys and colours passed on between the
// container, its style and its inner control, mirrored scroll bars, and the shared routines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/Container.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

using namespace win;
using controlstest::ControlsTest;
using testsupport::FakeThemeLibrary;

// A container whose focus and hot state a test can set, for pictures of every state at once.
class TTestContainer : public TcxContainer {
  VW_CLASS(TTestContainer, TcxContainer)
 public:
  explicit TTestContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  // Added to the real focus, never subtracted from it: IsFocusedNow answers true if either holds,
  // so false here still lets an actually focused container read as focused.
  bool ForceFocused = false;
  bool ForceHot = false;
  // Runs at the start of each CalculateLayout, before anything is computed. Tests use it to count
  // layouts or to ask for another recalculation while one is under way.
  std::function<void()> DuringLayout;
  bool IsFocusedNow() override { return ForceFocused || TcxContainer::IsFocusedNow(); }
  // ForceHot swaps the given point for the middle of the container and allows hot tracking,
  // whatever the caller passed. For a 100 x 30 container that is (50, 15), so the base class works
  // out the hot state itself as if the mouse were there.
  void CalculateLayout(const TPoint& Point, bool HotTrackAllowed) override {
    if (DuringLayout) DuringLayout();
    if (ForceHot)
      TcxContainer::CalculateLayout(TPoint(Width() / 2, Height() / 2), true);
    else
      TcxContainer::CalculateLayout(Point, HotTrackAllowed);
  }
  using TcxContainer::SetInnerControl;
};

// A memo that lets its container mirror its bars and paint the corner between them.
class TInnerMemo : public TMemo, public IcxContainerInnerControl {
  VW_CLASS(TInnerMemo, TMemo)
 public:
  explicit TInnerMemo(TComponent* AOwner) : TMemo(AOwner) {}
  TcxContainer* Container = nullptr;
  TcxContainer* ControlContainer() override { return Container; }
  TWinControl* InnerControl() override { return this; }
  // The memo handles the message first and the corner is filled afterwards, so the fill lands on
  // top of what the memo painted in its non-client area. With the order turned round the memo
  // could paint over it.
  void WndProc(TMessage& Message) override {
    TMemo::WndProc(Message);
    if (Message.Msg == WM_NCPAINT && Container && Container->SizeGripVisible())
      FillInnerSizeGripCorner(Container, Container->SizeGripRect());
  }
};

// Pairs a container with a memo that knows it. The memo is handed over as the inner control, and
// UsesInternalScrollBars answers true so that the container shows scroll bars of its own in place
// of the memo's.
class TMemoContainer : public TcxContainer {
  VW_CLASS(TMemoContainer, TcxContainer)
 public:
  explicit TMemoContainer(TComponent* AOwner) : TcxContainer(AOwner) {
    Memo = new TInnerMemo(this);
    // The back pointer is set before the memo gets its parent, so a message that reaches the memo
    // during the next two calls already finds its container.
    Memo->Container = this;
    Memo->SetParent(this);
    SetInnerControl(Memo);
  }
  bool UsesInternalScrollBars() override { return true; }
  TInnerMemo* Memo;
};

class ContainerTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(0, 0, 640, 480);
    form->SetColor(clBtnFace);
    // The cursor outlives a test: away from every container, none starts hot.
    MoveMouse(1000, 700);
  }
  void TearDown() override {
    // The flag is global and the scroll bar test leaves it off. Putting it back here keeps that
    // from reaching the next test, even when an assertion ends the test early.
    SetScrollBarInfoApiBoundForTesting(true);
    // The containers stop their mouse-leave watches before the unit that runs them shuts down.
    delete form;
    ControlsTest::TearDown();
  }
  // Returns a container that already has its window and has worked through its first messages. The
  // form owns it, so a test need not delete it. Tests about the time before the window exists
  // build theirs by hand.
  TTestContainer* Make(int left, int top, int width, int height) {
    auto* c = new TTestContainer(form);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    c->HandleNeeded();
    Pump();
    return c;
  }
  // What the screen shows at a point of the container (the form's pixels, the region applied).
  COLORREF At(TcxContainer* c, int x, int y) {
    // Style changes only queue a repaint; without pumping first the pixel read would be the one
    // from before the change.
    Pump();
    POINT p = c->ClientToScreen(POINT{x, y});
    // The device context of the whole screen, not of the container: where the window region cuts
    // the container away, the pixel read is the parent's.
    HDC dc = GetDC(nullptr);
    COLORREF pixel = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return pixel;
  }
  // Turns system colours such as clBtnFace into their actual RGB value, because GetPixel returns
  // plain RGB.
  static COLORREF RGBOf(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

  TForm* form = nullptr;
};

// The extent is one pixel of frame on each side plus three of shadow at the right and bottom. In
// 100 x 30 the frame therefore ends at (96, 26), since 100 - 3 - 1 = 96 and 30 - 3 - 1 = 26, and
// the shadow fills columns 97 to 99 and rows 27 to 29. The shadow is shifted by the same three
// pixels, so it starts at x = 3 and y = 3; (98, 1) and (1, 28) lie before that start and belong to
// the parent.
TEST_F(ContainerTest, ASingleFrameWithShadowOnPixels) {
  TTestContainer* c = Make(20, 20, 100, 30);
  c->NormalStyle()->SetBorderStyle(cbsSingle);
  c->NormalStyle()->SetTransparentBorder(false);
  c->NormalStyle()->SetShadow(true);
  c->NormalStyle()->SetBorderColor(clRed);
  TRect extent;
  c->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(1, 1, 4, 4));
  EXPECT_EQ(At(c, 0, 0), RGBOf(clRed));
  EXPECT_EQ(At(c, 96, 26), RGBOf(clRed));
  EXPECT_EQ(At(c, 50, 15), RGBOf(clWindow));
  EXPECT_EQ(At(c, 99, 29), RGBOf(clBtnShadow));
  EXPECT_EQ(At(c, 3, 29), RGBOf(clBtnShadow));
  EXPECT_EQ(At(c, 98, 1), RGBOf(clBtnFace)) << "outside the region: the parent shows";
  EXPECT_EQ(At(c, 1, 28), RGBOf(clBtnFace));
  // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
  // belongs to the test and is deleted below. COMPLEXREGION says the shape is more than one
  // rectangle: the frame and the shifted shadow.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(c->Handle(), region), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(region, 96, 26));
  EXPECT_TRUE(PtInRegion(region, 99, 29));
  EXPECT_FALSE(PtInRegion(region, 98, 1));
  DeleteObject(region);
}

// The transparent border is left at its default here, which is on. The extent of 2 is one undrawn
// pixel plus one of frame, so in 100 x 30 the red frame runs from (1, 1) to (98, 28), while the
// outermost ring, such as (0, 0) and (99, 29), shows the form's colour.
TEST_F(ContainerTest, ATransparentBorderKeepsItsSpaceButIsNotDrawn) {
  TTestContainer* c = Make(20, 20, 100, 30);
  c->NormalStyle()->SetBorderStyle(cbsSingle);
  c->NormalStyle()->SetBorderColor(clRed);
  TRect extent;
  c->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(2, 2, 2, 2));
  EXPECT_EQ(c->ViewInfo()->BorderWidth, 1);
  EXPECT_EQ(At(c, 0, 0), RGBOf(clBtnFace));
  EXPECT_EQ(At(c, 1, 1), RGBOf(clRed));
  EXPECT_EQ(At(c, 98, 28), RGBOf(clRed));
  EXPECT_EQ(At(c, 2, 2), RGBOf(clWindow));
  EXPECT_EQ(At(c, 99, 29), RGBOf(clBtnFace));
}

// At 60 x 24 the last pixel is (59, 23). The 3D frame is two pixels deep with a dark outer and
// inner line at the top left and a light pair at the bottom right, so four pixels tell the four
// colours apart.
TEST_F(ContainerTest, ThreeDimensionalAndFlatFramesFollowTheirEdges) {
  TTestContainer* c = Make(20, 20, 60, 24);
  c->NormalStyle()->SetTransparentBorder(false);
  c->NormalStyle()->SetBorderStyle(cbs3D);
  EXPECT_EQ(At(c, 0, 0), RGBOf(clBtnShadow));
  EXPECT_EQ(At(c, 1, 1), RGBOf(cl3DDkShadow));
  EXPECT_EQ(At(c, 59, 23), RGBOf(clBtnHighlight));
  EXPECT_EQ(At(c, 58, 22), RGBOf(cl3DLight));
  c->NormalStyle()->SetBorderStyle(cbsFlat);
  EXPECT_EQ(At(c, 1, 1), RGBOf(clBtnFace));
  // An edge that is switched off takes no space either: left and top keep their two pixels, right
  // and bottom drop to zero.
  c->NormalStyle()->SetEdges({bLeft, bTop});
  TRect extent;
  c->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(2, 2, 0, 0));
}

TEST_F(ContainerTest, UnderANativeThemeNoShadowNoRegionAndTheThemeFill) {
  // The fake library and the classes it can open are set up before ThemeAccessStartup, so theme
  // access starts against the fake and not against a real theme.
  FakeThemeLibrary::Install();
  for (const char* name : {"EDIT", "LISTBOX", "COMBOBOX"}) FakeThemeLibrary::OpenableClasses().insert(name);
  ThemeAccessStartup();
  // The disabled fill is looked up under a different EDIT part from Vista on, so the colour is
  // entered under the part that fits the system the test runs on.
  const int part = IsWindowsVistaOrLater ? 3 : 1;
  // The keys are class, part, state and property. The 3802 entry comes back as the disabled
  // background and the 3801 entry of COMBOBOX as the frame pixel, so each expected colour can come
  // from one entry alone.
  FakeThemeLibrary::Colors()[{"EDIT", part, 4, 3802}] = RGB(1, 2, 3);
  FakeThemeLibrary::Colors()[{"COMBOBOX", 1, 1, 3801}] = RGB(0, 128, 0);
  FakeThemeLibrary::ContentMargins()[{"EDIT", 1, 1}] = RECT{1, 1, 1, 1};
  {
    TTestContainer* c = Make(20, 20, 100, 30);
    c->NormalStyle()->SetShadow(true);
    c->NormalStyle()->LookAndFeel()->SetNativeStyle(true);
    c->RefreshState();
    EXPECT_TRUE(c->UsesNativeStyle());
    EXPECT_FALSE(c->HasShadow());
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // ERROR is how GetWindowRgn reports a window that has no region set, so it is the expected
    // answer here and not a failed call.
    EXPECT_EQ(GetWindowRgn(c->Handle(), region), ERROR) << "no region with a native border";
    DeleteObject(region);
    EXPECT_EQ(At(c, 0, 0), RGB(0, 128, 0)) << "the theme's border colour around the content";
    EXPECT_EQ(At(c, 50, 15), RGBOf(clWindow));

    // No RefreshState follows: disabling the container, and later assigning the disabled style's
    // colour, must update the view info on their own.
    c->SetEnabled(false);
    EXPECT_EQ(c->ViewInfo()->BackgroundColor, static_cast<TColor>(RGB(1, 2, 3)));
    c->Styles()->DisabledStyle()->SetColor(clYellow);
    EXPECT_EQ(c->ViewInfo()->BackgroundColor, clYellow) << "an assigned colour wins over the theme's";
    // Deleted by hand, ahead of the form, so that no natively styled container is left when
    // ThemeAccessShutdown runs.
    delete c;
  }
  ThemeAccessShutdown();

  // Under desktop composition the frame takes the list box's border colour.
  platform::InstallFakeModule("dwmapi.dll", {platform::Export("DwmIsCompositionEnabled", +[](BOOL* enabled) -> HRESULT {
                                                *enabled = TRUE;
                                                return S_OK;
                                              })});
  // Theme access starts a second time with the fake dwmapi.dll in place. The assertion after it
  // makes sure composition reads as on; otherwise the frame colour below would be judged under the
  // wrong condition.
  ThemeAccessStartup();
  ASSERT_TRUE(IsDwmCompositionOn());
  FakeThemeLibrary::Colors()[{"LISTBOX", 3, 1, 3801}] = RGB(0, 0, 160);
  {
    TTestContainer* c = Make(20, 20, 100, 30);
    c->NormalStyle()->LookAndFeel()->SetNativeStyle(true);
    EXPECT_EQ(At(c, 0, 0), RGB(0, 0, 160));
    delete c;
  }
  ThemeAccessShutdown();
  FakeThemeLibrary::Uninstall();
}

// Walks the states in order of strength. Focus is tested first, then hot with focus off, and last
// disabled while ForceHot is still set, which shows that disabled beats hot.
TEST_F(ContainerTest, StatesPickTheirStyles) {
  TTestContainer* c = Make(20, 20, 100, 30);
  c->NormalStyle()->SetBorderStyle(cbsSingle);
  c->RefreshState();
  EXPECT_EQ(c->ActiveStyle(), c->NormalStyle());
  c->ForceFocused = true;
  c->RefreshState();
  EXPECT_EQ(c->ActiveStyle(), c->Styles()->FocusedStyle());
  // The normal style was given cbsSingle, and nothing in the test sets a border on the focused
  // style; the thick border is what focus brings by itself.
  EXPECT_EQ(c->ViewInfo()->BorderStyle, cbsThick);
  EXPECT_EQ(c->ViewInfo()->HotState, 2);
  c->ForceFocused = false;
  c->ForceHot = true;
  c->RefreshState();
  EXPECT_EQ(c->ActiveStyle(), c->Styles()->HotStyle());
  c->SetEnabled(false);
  EXPECT_EQ(c->ActiveStyle(), c->Styles()->DisabledStyle());
  // The border is again the cbsSingle given to the normal style, as the test sets none on the
  // disabled style.
  EXPECT_EQ(c->ViewInfo()->BorderStyle, cbsSingle);
}

TEST_F(ContainerTest, GalleryOfBorderStylesInEveryState) {
  const TcxContainerBorderStyle styles[] = {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11};
  // Rows are border styles and columns are states: 0 normal, 1 hot, 2 focused, 3 disabled. Steps
  // of 130 and 40 leave ten pixels between containers of 120 x 30, and the last one ends at (520,
  // 280), inside the 640 x 480 form. The test checks that the picture is saved; how it looks is
  // left to the reader.
  for (int row = 0; row < 7; ++row) {
    for (int state = 0; state < 4; ++state) {
      TTestContainer* c = Make(10 + state * 130, 10 + row * 40, 120, 30);
      c->NormalStyle()->SetBorderStyle(styles[row]);
      c->NormalStyle()->SetTransparentBorder(false);
      // Odd rows get a shadow, which are cbsSingle, cbsFlat and cbsUltraFlat, so the picture shows
      // frames with and without one.
      c->NormalStyle()->SetShadow(row % 2 == 1);
      c->ForceHot = state == 1;
      c->ForceFocused = state == 2;
      if (state == 3) c->SetEnabled(false);
      c->RefreshState();
    }
  }
  Pump();
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("cx_container_gallery.png")));
}

// The border each look-and-feel kind gives a container that sets none, in every state.
TEST_F(ContainerTest, GalleryOfLookAndFeelKinds) {
  const TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  // The same grid as the gallery of border styles, but with no border style, transparency or
  // shadow set, so the differences between rows come from the look-and-feel kind.
  for (int row = 0; row < 4; ++row) {
    for (int state = 0; state < 4; ++state) {
      TTestContainer* c = Make(10 + state * 130, 10 + row * 40, 120, 30);
      c->NormalStyle()->LookAndFeel()->SetKind(kinds[row]);
      c->ForceHot = state == 1;
      c->ForceFocused = state == 2;
      if (state == 3) c->SetEnabled(false);
      c->RefreshState();
    }
  }
  Pump();
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("cx_container_kinds.png")));
}

TEST_F(ContainerTest, HotTrackingFollowsTheMouse) {
  TTestContainer* c = Make(20, 20, 100, 30);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  c->RefreshState();
  Pump();
  // The default border takes two pixels on each side, so the edit starts at 2 and is 100 - 2 - 2 =
  // 96 wide.
  EXPECT_EQ(edit->Left(), 2);
  EXPECT_EQ(edit->Width(), 96);

  // This is (1, 15) in the container, on the border and left of the edit that starts at x = 2, so
  // the container itself receives the move.
  MoveMouse(20 + 1, 20 + 15);
  EXPECT_TRUE(c->ViewInfo()->ContainerState & cvsHot);
  EXPECT_EQ(c->ActiveStyle(), c->Styles()->HotStyle());
  EXPECT_TRUE(c->IsTrackingMouse());

  // Through the inner edit and out: the hot state ends.
  MoveMouse(60, 35);
  EXPECT_TRUE(c->ViewInfo()->ContainerState & cvsHot);
  MoveMouse(300, 300);
  // Leaving is noticed by the mouse-leave watch and not by the move itself, so the test lets time
  // pass before it looks.
  RunFor(50);
  EXPECT_FALSE(c->ViewInfo()->ContainerState & cvsHot);
  EXPECT_FALSE(c->IsTrackingMouse());

  // A move with a button held does not make it hot.
  Headless().InjectMouseButton(1, true);
  Pump();
  MoveMouse(21, 21);
  EXPECT_FALSE(c->ViewInfo()->ContainerState & cvsHot);
  // The button state outlives the test like the cursor does; releasing it keeps the next test from
  // starting with a button held.
  Headless().InjectMouseButton(1, false);
  Pump();
}

TEST_F(ContainerTest, MouseLeaveFiresOnce) {
  TTestContainer* c = Make(20, 20, 100, 30);
  int leaves = 0;
  // One move in and one out must count as exactly one leave. The time that runs afterwards would
  // let a watch that was not stopped report a second one.
  c->OnMouseLeave = [&](TObject*) { ++leaves; };
  MoveMouse(50, 30);
  MoveMouse(400, 400);
  RunFor(50);
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(c->IsTrackingMouse());
}

TEST_F(ContainerTest, KeysSentToTheContainerReachTheInnerEdit) {
  TTestContainer* c = Make(20, 20, 100, 30);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  c->RefreshState();
  // The characters go to the container's own window, before anything has the focus, and must still
  // end up in the edit's text.
  SendMessage(c->Handle(), WM_CHAR, 'a', 0);
  SendMessage(c->Handle(), WM_CHAR, 'b', 0);
  EXPECT_EQ(edit->Text(), "ab");
  // Focusing the container hands the Windows focus to the edit, yet the container goes on counting
  // as focused and takes its focused style.
  c->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), edit->Handle()) << "the inner control takes the focus";
  EXPECT_TRUE(c->IsFocused());
  EXPECT_EQ(c->ActiveStyle(), c->Styles()->FocusedStyle());
  delete edit;
  // The container must forget an inner control that is destroyed, or it would keep a dangling
  // pointer and pass keys and focus on to it.
  EXPECT_EQ(c->InnerControl(), nullptr);
}

TEST_F(ContainerTest, TheInnerControlStandsInForItsContainerInTheTabOrder) {
  auto* before = new TEdit(form);
  before->SetParent(form);
  before->SetBounds(20, 100, 80, 20);
  TTestContainer* c = Make(20, 20, 100, 30);
  auto* edit = new TEdit(c);
  edit->SetParent(c);
  c->SetInnerControl(edit);
  auto* after = new TEdit(form);
  after->SetParent(form);
  after->SetBounds(20, 140, 80, 20);
  form->HandleNeeded();
  Pump();
  TControlList list;
  form->GetTabOrderList(list);
  // While the focus is elsewhere the container holds the place in the list and its edit is left
  // out. Listing both would give two tab stops for what the user sees as one control.
  EXPECT_EQ(list, (TControlList{before, c, after})) << "the inner control is reached through its container";

  before->SetFocus();
  Pump();
  form->SelectNext(before, true, true);
  Pump();
  EXPECT_EQ(GetFocus(), edit->Handle());
  list.clear();
  form->GetTabOrderList(list);
  // Once the edit has the focus it takes the container's place, because SelectNext looks for the
  // focused control in this list to know where to go on from.
  EXPECT_EQ(list, (TControlList{before, edit, after}));
  // Stepping back from the edit's place reaches the control before it. Were the container still
  // listed ahead of its edit, the step would land there and the focus would be handed straight
  // back to the edit.
  form->SelectNext(edit, false, true);
  Pump();
  EXPECT_EQ(GetFocus(), before->Handle()) << "moving back leaves the container";
}

TEST_F(ContainerTest, ColourTravelsBetweenControlAndStyleOnce) {
  TTestContainer* c = Make(20, 20, 100, 30);
  int events = 0;
  // Counts the change and passes it on to ContainerStyleChanged, which is how the container learns
  // of it; without that call the blue set on the style below would not reach the control.
  c->Styles()->SetChangeHandler([&](TObject* Sender) {
    ++events;
    c->ContainerStyleChanged(Sender);
  });
  c->SetColor(clRed);
  EXPECT_EQ(c->NormalStyle()->Color(), clRed);
  EXPECT_TRUE(c->NormalStyle()->AssignedValues().Contains(csvColor));
  // The control sets the style's colour, and the style's notification sets the control's again.
  // One event shows that this loop ends after the first round; the same holds in the other
  // direction, from 1 to 2.
  EXPECT_EQ(events, 1);
  c->NormalStyle()->SetColor(clBlue);
  EXPECT_EQ(c->Color(), clBlue);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(At(c, 50, 15), RGBOf(clBlue));
}

TEST_F(ContainerTest, AVeryLongCaptionStillMakesTheWindow) {
  auto* c = new TTestContainer(form);
  c->SetParent(form);
  c->SetBounds(20, 20, 100, 30);
  // 70000 is more than a 16-bit length can hold (65535). The caption is set before HandleNeeded,
  // so it is already there when the window is created; Make would have created the window first.
  String caption(70000, 'x');
  c->SetCaption(caption);
  c->HandleNeeded();
  ASSERT_TRUE(c->HandleAllocated());
  EXPECT_EQ(GetWindowTextLength(c->Handle()), 70000);
}

TEST_F(ContainerTest, ARecalculationRefusedMeanwhileLeavesTheLayoutToTheNextPaint) {
  TTestContainer* c = Make(20, 20, 100, 30);
  EXPECT_TRUE(c->LayoutValid());
  bool nested = true;
  // The request comes from inside a running layout. It is refused with false, while the outer
  // request still succeeds and returns true, but the layout is left marked invalid because what
  // the inner one asked for has not been done.
  c->DuringLayout = [&] { nested = c->RecalcState(TPoint(0, 0), 0, {}, false); };
  EXPECT_TRUE(c->RecalcState(TPoint(0, 0), 0, {}, false));
  EXPECT_FALSE(nested);
  EXPECT_FALSE(c->LayoutValid()) << "a refused request inside the recalculation is remembered";
  // Cleared before the repaint, or the recalculation made by the paint would again meet a nested
  // request and leave the layout invalid once more.
  c->DuringLayout = nullptr;
  c->Invalidate();
  Pump();
  EXPECT_TRUE(c->LayoutValid()) << "the paint recalculated first";

  // It has neither parent nor window. The request is refused here too, and the layout stays
  // invalid.
  auto* windowless = new TTestContainer(form);
  EXPECT_FALSE(windowless->RecalcState(TPoint(0, 0), 0, {}, false)) << "no window yet";
  EXPECT_FALSE(windowless->LayoutValid());
  delete windowless;
}

// A style change lays the container out once, however many of its values it passes on (colour,
// font); a container that is not on the screen is laid out when it shows, with what changed meanwhile.
TEST_F(ContainerTest, AStyleChangeIsOneLayoutAndAHiddenContainerWaitsUntilItShows) {
  TTestContainer* c = Make(20, 20, 100, 30);
  int layouts = 0;
  c->DuringLayout = [&] { ++layouts; };
  c->NormalStyle()->SetBorderStyle(cbsFlat);
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(c->ViewInfo()->BorderStyle, cbsFlat);

  c->SetVisible(false);
  // Reset after hiding, so that the zero expected below speaks for the two style changes alone.
  layouts = 0;
  c->NormalStyle()->SetBorderStyle(cbsThick);
  c->NormalStyle()->SetColor(clYellow);
  EXPECT_EQ(layouts, 0);
  EXPECT_FALSE(c->LayoutValid());
  c->SetVisible(true);
  EXPECT_EQ(layouts, 1) << "laid out as it shows, before its first paint";
  EXPECT_EQ(c->ViewInfo()->BorderStyle, cbsThick);
  EXPECT_TRUE(c->LayoutValid());
  // At pumps the paint before it reads the pixel, so the count checked next includes the layouts
  // that painting would cause.
  EXPECT_EQ(At(c, 50, 15), RGBOf(clYellow));
  EXPECT_EQ(layouts, 1) << "the paint had nothing left to lay out";
}

TEST_F(ContainerTest, ParentColourAndFontAndScaling) {
  auto* c = new TTestContainer(form);
  c->SetParent(form);
  c->SetBounds(20, 20, 100, 30);
  c->HandleNeeded();
  // Following the parent's font keeps the style's font unassigned.
  TFont big;
  big.SetHeight(-20);
  form->SetFont(&big);
  // The form's font reaches the container and shows through its style, but csvFont stays out of
  // the assigned values. Were it marked, the style's font would count as the container's own and
  // stop following the parent.
  EXPECT_EQ(c->Font()->Height(), -20);
  EXPECT_EQ(c->NormalStyle()->Font()->Height(), -20);
  EXPECT_FALSE(c->NormalStyle()->AssignedValues().Contains(csvFont));
  EXPECT_TRUE(c->ParentFont());

  // An assigned style font is the container's own and scales with it.
  c->NormalStyle()->Font()->SetSize(10);
  EXPECT_TRUE(c->NormalStyle()->AssignedValues().Contains(csvFont));
  EXPECT_FALSE(c->ParentFont());
  c->ScaleBy(2, 1);
  EXPECT_EQ(c->NormalStyle()->Font()->Size(), 20);
  EXPECT_EQ(c->Font()->Size(), 20);
}

TEST_F(ContainerTest, AParentColouredContainerFollowsItsParent) {
  class TColored : public TTestContainer {
   public:
    using TTestContainer::TTestContainer;
    bool DefaultParentColor() override { return true; }
  };
  auto* c = new TColored(form);
  // In C++ a virtual call made from a base constructor does not reach TColored's override.
  // AfterConstruction runs on the finished object, where DefaultParentColor answers true.
  c->AfterConstruction();
  c->SetParent(form);
  c->SetBounds(20, 20, 100, 30);
  c->HandleNeeded();
  EXPECT_TRUE(c->ParentColor());
  form->SetColor(clTeal);
  EXPECT_EQ(c->Color(), clTeal);
  EXPECT_EQ(c->NormalStyle()->Color(), clTeal);
  EXPECT_FALSE(c->NormalStyle()->AssignedValues().Contains(csvColor)) << "the parent's colour is not the style's own";
  EXPECT_EQ(At(c, 50, 15), RGBOf(clTeal));
}

TEST_F(ContainerTest, InnerScrollBarsAreMirrored) {
  auto* c = new TMemoContainer(form);
  c->SetParent(form);
  c->SetBounds(20, 20, 200, 120);
  c->NormalStyle()->SetTransparentBorder(false);
  c->NormalStyle()->SetBorderStyle(cbsSingle);
  c->Memo->SetScrollBars(ssBoth);
  // Each line has more than 65 characters, far wider than the 200 pixels of the container. Without
  // wrapping they overflow sideways, which brings up the horizontal bar; 200 lines do the same for
  // the vertical one.
  c->Memo->SetWordWrap(false);
  String text;
  for (int i = 0; i < 200; ++i) text += "line " + IntToStr(i) + String(60, 'w') + "\r\n";
  c->Memo->SetText(text);
  c->HandleNeeded();
  c->RefreshState();
  // Scrolls away from the top first. At position 0 a mirrored bar that was never updated could
  // still agree with the memo.
  SendMessage(c->Memo->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  // Asks the container to copy the range, page and position of the memo's own bars, which are read
  // back below for comparison.
  c->Perform(CM_SYNCINNERSCROLLBARS, 0, 0);
  Pump();

  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(c->Memo->Handle(), SB_VERT, &si));
  TcxScrollBar* v = c->VScrollBar();
  ASSERT_TRUE(v->Visible());
  EXPECT_EQ(v->Min(), si.nMin);
  EXPECT_EQ(v->Max(), si.nMax);
  EXPECT_EQ(v->PageSize(), static_cast<int>(si.nPage));
  EXPECT_EQ(v->Position(), si.nPos);
  EXPECT_GT(v->Position(), 0);
  EXPECT_TRUE(c->HScrollBar()->Visible());
  ASSERT_TRUE(c->SizeGripVisible());
  // The corner between the bars lies in the memo's non-client area, so a window device context is
  // needed; one from GetDC starts at the client area and would not reach it. Two pixels in from
  // the edge keep the probe clear of the rim.
  HDC dc = GetWindowDC(c->Memo->Handle());
  const TRect& grip = c->SizeGripRect();
  COLORREF corner = GetPixel(dc, grip.Left + 2, grip.Top + 2);
  ReleaseDC(c->Memo->Handle(), dc);
  EXPECT_EQ(corner, RGBOf(c->NormalStyle()->LookAndFeel()->ActivePainter()->DefaultSizeGripAreaColor()));
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("cx_container_memo.png")));

  // Without the entry point nothing is mirrored.
  auto* unbound = new TMemoContainer(form);
  unbound->SetParent(form);
  unbound->SetBounds(240, 20, 200, 120);
  unbound->Memo->SetScrollBars(ssBoth);
  unbound->Memo->SetText(text);
  // Switched off before the window is made, so the container has no chance to mirror the bars
  // earlier. TearDown switches it back on.
  SetScrollBarInfoApiBoundForTesting(false);
  unbound->HandleNeeded();
  unbound->Perform(CM_SYNCINNERSCROLLBARS, 0, 0);
  EXPECT_FALSE(unbound->VScrollBar()->Visible());
  EXPECT_FALSE(unbound->SizeGripVisible());
}

// ---- the shared routines -------------------------------------------------------------------------

TEST_F(ContainerTest, SharedRoutines) {
  // The structures must have the sizes Windows gives them: 60 bytes is one RECT and eleven 4-byte
  // fields, and 28 bytes is seven 4-byte fields.
  static_assert(sizeof(SCROLLBARINFO) == 60 && sizeof(SCROLLINFO) == 28);
  TcxCustomLookAndFeelPainterClass painter = LookAndFeelPainterOfKind(lfFlat);
  EXPECT_EQ(ContainerBorderWidthFor(cbsFlat, painter), 1);
  EXPECT_EQ(ContainerBorderWidthFor(cbsThick, painter), 2);
  EXPECT_EQ(ContainerBorderWidthFor(cbsNone, painter), 0);
  // The painter has a say in the flat width: 1 with the flat painter, 2 when no painter is given.
  EXPECT_EQ(ContainerBorderWidthFor(cbsFlat, nullptr), 2);
  EXPECT_EQ(ContainerBorderWidthFor(cbsOffice11, nullptr), 1);
  EXPECT_TRUE(StringsEqual("abc", "ABC", false));
  EXPECT_FALSE(StringsEqual("abc", "ABC", true));
  // No region comes back when the fifth argument is off, nor when the sixth is on, even with the
  // fifth on. Callers have to expect a null region.
  EXPECT_EQ(MakeShadowRegion(nullptr, TRect(0, 0, 10, 10), TRect(), TRect(), false, false), nullptr);
  EXPECT_EQ(MakeShadowRegion(nullptr, TRect(0, 0, 10, 10), TRect(), TRect(), true, true), nullptr);
  HRGN shadow = MakeShadowRegion(nullptr, TRect(0, 0, 10, 10), TRect(1, 1, 0, 0), TRect(0, 0, 2, 2), true, false);
  ASSERT_NE(shadow, nullptr);
  // Shifted by three pixels the 10 x 10 outline covers 3 to 13, and the insets of 1 at the left
  // and top make that 4 to 13. So (12, 12) is inside, and (3, 11), which would be inside without
  // the insets, is not.
  EXPECT_TRUE(PtInRegion(shadow, 12, 12));
  EXPECT_FALSE(PtInRegion(shadow, 3, 11)) << "the shifted outline is moved in by the insets";
  EXPECT_FALSE(PtInRegion(shadow, 1, 1)) << "the excluded rectangle";
  DeleteObject(shadow);

  TTestContainer* c = Make(20, 20, 100, 30);
  HWND w = c->Handle();
  SetWindowRgn(w, nullptr, FALSE);
  EXPECT_FALSE(IsWindowRegionChanged(w, nullptr));
  ApplyWindowRegion(w, nullptr);
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, none), ERROR);
  DeleteObject(none);

  // One message or all; a quit met on the way is put back and ends the removal.
  for (int i = 0; i < 3; ++i) PostMessage(w, WM_USER + 1, 0, 0);
  EXPECT_TRUE(IsMessagePendingFor(w, WM_USER + 1));
  EXPECT_TRUE(DiscardPendingMessages(w, WM_USER + 1, 0, false));
  MSG m;
  int left = 0;
  // Each round looks without removing and then discards one message. Three were posted and one
  // went before the loop, so two are left to count.
  while (PeekMessage(&m, w, WM_USER + 1, WM_USER + 1, PM_NOREMOVE) && DiscardPendingMessages(w, WM_USER + 1, 0, false))
    ++left;
  EXPECT_EQ(left, 2);
  PostMessage(w, WM_USER + 1, 0, 0);
  EXPECT_TRUE(DiscardPendingMessages(w, WM_USER + 1, 0, true));
  EXPECT_FALSE(DiscardPendingMessages(w, WM_USER + 1, 0, true));
  // A quit met on the way is put back.
  PostQuitMessage(7);
  PostMessage(w, WM_USER + 1, 0, 0);
  // The range takes in nearly any message, so the removal meets the quit. The exit code 7 must
  // survive being put back, and the loop below clears the posted message that may still be queued
  // because the removal ended early.
  DiscardPendingMessages(w, 0, 0xFFFF, true);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  while (PeekMessage(&m, w, WM_USER + 1, WM_USER + 1, PM_REMOVE)) {
  }

  EXPECT_TRUE(ControlOwnsWindow(form, w));
  // A control's own window does not count as one it owns, though it does belong to the control, as
  // the next check shows.
  EXPECT_FALSE(ControlOwnsWindow(c, w));
  EXPECT_TRUE(WindowBelongsToControl(c, w, false));
  EXPECT_EQ(TopLevelAncestorWindow(w), form->Handle());
  EXPECT_TRUE(WindowInControlForm(c, w));

  // A popup opened from this container, or from a control on a popup, counts as theirs.
  struct TPopup : TcxShownPopup {
    TWinControl* Window;
    TWinControl* Owner;
    TPopup(TWinControl* W, TWinControl* O) : Window(W), Owner(O) {}
    TWinControl* PopupWindowControl() override { return Window; }
    TWinControl* PopupOwnerControl() override { return Owner; }
  };
  auto* popupForm = new TForm(Application, 0);
  popupForm->SetBounds(300, 300, 50, 50);
  popupForm->HandleNeeded();
  auto* onPopup = new TTestContainer(popupForm);
  onPopup->SetParent(popupForm);
  onPopup->HandleNeeded();
  auto* nestedForm = new TForm(Application, 0);
  nestedForm->HandleNeeded();
  // Builds a chain of two links: c opened popupForm, and onPopup, which sits on popupForm, opened
  // nestedForm. Until they are registered the forms have nothing to do with c.
  TPopup first(popupForm, c), nested(nestedForm, onPopup);
  EXPECT_FALSE(ControlOwnsWindow(c, popupForm->Handle()));
  RegisterShownPopup(&first);
  RegisterShownPopup(&nested);
  EXPECT_TRUE(ControlOwnsWindow(c, popupForm->Handle()));
  EXPECT_TRUE(ControlOwnsWindow(c, onPopup->Handle()));
  EXPECT_TRUE(ControlOwnsWindow(popupForm, nestedForm->Handle())) << "a control on the popup opened it";
  EXPECT_FALSE(ControlOwnsWindow(nestedForm, popupForm->Handle()));
  EXPECT_TRUE(ControlOwnsWindow(c, nestedForm->Handle())) << "through the popup's own popup";
  // The registry holds pointers to these two local objects and to the forms behind them, so both
  // are taken out before the forms are deleted and the locals go out of scope.
  UnregisterShownPopup(&nested);
  UnregisterShownPopup(&first);
  EXPECT_TRUE(ShownPopups().empty());
  EXPECT_FALSE(ControlOwnsWindow(c, popupForm->Handle()));
  delete nestedForm;
  delete popupForm;

  SetActiveWindow(form->Handle());
  EXPECT_TRUE(IsFormActive(form));
  EXPECT_FALSE(IsFormActive(nullptr));

  // A form inside another counts as active with its top-level form.
  auto* inner = new TForm(form, 0);
  inner->SetParent(form);
  inner->SetBounds(0, 0, 50, 50);
  inner->Show();
  EXPECT_TRUE(IsFormActive(inner));
  delete inner;

  LockPopupShowing(true);
  EXPECT_TRUE(IsPopupShowingLocked());
  LockPopupShowing(false);
  // One release more than there were locks. It must still read as unlocked, and so not leave an
  // unbalanced count behind.
  LockPopupShowing(false);
  EXPECT_FALSE(IsPopupShowingLocked());
  EXPECT_FALSE(ReadContainerUnitFlag());
}

}  // namespace

namespace {

// A document is active when the main form is and the document is its active one.
TEST_F(ContainerTest, AnMdiDocumentIsActiveOnlyAsTheActiveDocumentOfTheActiveMainForm) {
  // Made through Application->CreateForm, so that it becomes the main form; a form built with new,
  // like the fixture's, does not. It has its MDI style before the first document asks to be a
  // child of it.
  auto* main = static_cast<TForm*>(Application->CreateForm(TForm::StaticClass()));
  main->SetFormStyle(fsMDIForm);
  main->SetBounds(0, 0, 400, 300);
  main->Show();
  auto document = [](const char* caption) {
    auto* f = new TForm(Application, 0);
    f->SetFormStyle(fsMDIChild);
    f->SetCaption(caption);
    f->SetBounds(10, 10, 200, 150);
    f->Show();
    return f;
  };
  TForm* one = document("One");
  TForm* two = document("Two");
  Pump();
  SetActiveWindow(main->Handle());
  // The document shown last is the active one, so Two starts out active and Next moves on to One.
  ASSERT_EQ(main->ActiveMDIChild(), two);
  EXPECT_TRUE(IsFormActive(two));
  EXPECT_FALSE(IsFormActive(one));
  main->Next();
  Pump();
  ASSERT_EQ(main->ActiveMDIChild(), one);
  EXPECT_TRUE(IsFormActive(one));
  EXPECT_FALSE(IsFormActive(two));
  // One is still the active document of its main form. Activating the fixture's form takes away
  // the other half of the condition.
  SetActiveWindow(form->Handle());
  EXPECT_FALSE(IsFormActive(one)) << "the main form is not active";
  delete main;
}

}  // namespace

namespace {

// A skin painter with colours of its own for frames and editors.
struct TProbeSkinPainter : TcxUltraFlatLookAndFeelPainter {
  // The colours of the three methods all differ, so a single pixel or font colour tells which
  // method was asked and with what argument.
  TColor ContainerFrameColor(bool Highlighted) const override { return Highlighted ? clRed : clLime; }
  TColor DefaultEditorBackgroundColorOfKind(int Kind) const override { return Kind == 1 ? clGray : clYellow; }
  TColor DefaultEditorTextColorOfKind(int) const override { return clNavy; }
};
// Lives at namespace scope because the registry is given its address, which must stay valid for as
// long as the painter is registered.
const TProbeSkinPainter kProbeSkin;

// Under a skin the frame is one pixel in the skin's frame colour, and the skin colours the content
// and the text until the styles set colours of their own.
TEST_F(ContainerTest, ASkinColoursFrameContentAndTextUntilTheStylesSayOtherwise) {
  // The skins' registry comes with the painters' unit.
  const bool painters = !ExtendedStylePainterRegistry();
  if (painters) PaintersUnitStartup();
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("Probe", &kProbeSkin, nullptr));
  TTestContainer* c = Make(20, 20, 100, 30);
  c->NormalStyle()->SetBorderStyle(cbsFlat);
  c->NormalStyle()->SetTransparentBorder(false);
  c->NormalStyle()->LookAndFeel()->SetSkinName("Probe");
  c->RefreshState();
  ASSERT_EQ(c->ViewInfo()->Painter, &kProbeSkin);
  EXPECT_EQ(c->ViewInfo()->BorderWidth, 1);
  // The flat border keeps its two pixels; the skin draws the inner one and the region cuts the
  // outer one off.
  EXPECT_EQ(At(c, 0, 0), RGBOf(clBtnFace));
  EXPECT_EQ(At(c, 1, 1), RGBOf(clLime));
  EXPECT_EQ(At(c, 2, 2), RGBOf(clYellow));
  EXPECT_EQ(c->EffectiveFont()->Color(), clNavy);
  c->ForceFocused = true;
  c->RefreshState();
  EXPECT_EQ(At(c, 1, 1), RGBOf(clRed)) << "highlighted";
  c->ForceFocused = false;
  c->SetEnabled(false);
  EXPECT_EQ(c->ViewInfo()->BackgroundColor, clGray) << "the disabled kind";
  c->SetEnabled(true);

  // A colour assigned to the style now beats the skin's: the content turns from the skin's yellow
  // to aqua and the text from navy to maroon.
  c->NormalStyle()->SetColor(clAqua);
  c->NormalStyle()->SetTextColor(clMaroon);
  c->RefreshState();
  EXPECT_EQ(At(c, 50, 15), RGBOf(clAqua));
  EXPECT_EQ(c->EffectiveFont()->Color(), clMaroon);
  // The container's view info points at the probe painter, so the container goes first, then the
  // registration, and the unit that holds the registry last.
  delete c;
  ExtendedStylePainterRegistry()->UnregisterPainter("Probe");
  if (painters) PaintersUnitShutdown();
}

}  // namespace
