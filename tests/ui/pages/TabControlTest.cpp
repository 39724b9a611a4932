// The tab control on the headless screen: selection and its events, keys, the mouse, styles and
// the stored client rectangle.
#include "ui/pages/TabControl.h"

#include <gtest/gtest.h>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Streams.h"
#include "platform/display/Display.h"
#include "platform/system/Clock.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/pages/TestPainter.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/core/Core.h"

namespace {

// The class opens up what the tests need from the control: it records clicks, lets a test decide
// whether a hidden tab may stay selected, and makes scaling and the two ends of loading callable.
class TTestTabControl : public TcxCustomTabControl {
 public:
  using TcxCustomTabControl::TcxCustomTabControl;
  bool RequiresVisible = false;
  std::vector<int> Clicks;
  bool RequiresVisibleSelection() override { return RequiresVisible; }
  void TabClicked(int TabVisibleIndex, TShiftState) override { Clicks.push_back(TabVisibleIndex); }
  void Scale(int M, int D) { ChangeScale(M, D); }
  void StartLoading() { IncludeState(csLoading); }
  void FinishLoading() { Loaded(); }
  // The cast is unchecked and holds only while the style in use creates a TTestPainter, as the
  // styles registered by the fixture do.
  TTestPainter* TestPainter() { return static_cast<TTestPainter*>(Painter()); }
};

class TabControl : public ::testing::Test {
 protected:
  // The display comes first because forms need a screen, and the styles are registered before the
  // control is created, since it chooses its painter from them. TearDown runs the other way round.
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(800, 600));
    InitializeForms();
    Application->Initialize();
    ControlsUnitStartup();
    TcxPCPaintersFactory::RegisterPainterClass(&TestTabsStyle());
    TcxPCPaintersFactory::RegisterPainterClass(&buttons);
    TcxPCPaintersFactory::RegisterPainterClass(&noRotation);
    buttons.ButtonLike = true;
    buttons.Shapes = false;
    buttons.MultiSelect = true;
    noRotation.Rotates = false;
    form = new TForm(Application, 0);
    // Without a border, and with form and control both at (0, 0), screen positions equal control
    // positions. The tests can therefore inject mouse coordinates straight from the tab layout.
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    control = new TTestTabControl(form);
    control->SetParent(form);
    control->SetBounds(0, 0, 300, 200);
    control->OnChange = [this](TObject*) { ++changes; };
    control->OnTabChanging = [this](TObject*, bool&) { ++changings; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    // The form frees the control, whose painter belongs to one of the styles, so it goes before
    // they are unregistered. Two of the styles are members of this fixture, and the factory must
    // not keep their addresses once the test is over.
    delete form;
    TcxPCPaintersFactory::UnregisterPainterClass(&noRotation);
    TcxPCPaintersFactory::UnregisterPainterClass(&buttons);
    TcxPCPaintersFactory::UnregisterPainterClass(&TestTabsStyle());
    ControlsUnitShutdown();
    FinalizeForms();
    platform::ResetDisplay();
  }
  void Pump() {
    win::MSG m;
    // PeekMessage only looks, and ProcessMessages does the work. The limit of 1000 rounds ends the
    // loop even if handling messages keeps producing new ones.
    for (int guard = 0; guard < 1000 && win::PeekMessage(&m, nullptr, 0, 0, win::PM_NOREMOVE); ++guard)
      Application->ProcessMessages();
  }
  // Tabs of the given widths (captions are their widths).
  void AddTabs(std::initializer_list<int> Widths) {
    for (int w : Widths) control->Tabs()->Add(std::to_string(w));
  }
  // The modifiers go down before the key and come up after it, so the key arrives as part of a
  // chord such as Ctrl+Shift+Tab.
  void Key(unsigned Vk, std::initializer_list<unsigned> Modifiers = {}) {
    for (unsigned m : Modifiers) platform::Headless()->InjectKey(m, true);
    platform::Headless()->InjectKey(Vk, true);
    platform::Headless()->InjectKey(Vk, false);
    for (unsigned m : Modifiers) platform::Headless()->InjectKey(m, false);
    Pump();
  }
  void MoveTo(int X, int Y) {
    platform::Headless()->InjectMouseMove(X, Y);
    Pump();
  }
  // Time advances one millisecond at a time and messages are handled after each step, so a timer
  // fires at its exact moment. One large jump could merge several ticks into one. The scroll arrow
  // test depends on this precision.
  void RunFor(std::uint64_t Ms) {
    std::uint64_t end = clock->NowMs() + Ms;
    Pump();
    while (clock->NowMs() < end) {
      clock->Advance(1);
      Pump();
    }
  }
  void Press(bool Down) {
    platform::Headless()->InjectMouseButton(1, Down);
    Pump();
  }

  // As the first of the fixture's members the clock is made before them and destroyed after them,
  // so everything SetUp starts already runs on virtual time.
  platform::ScopedVirtualClock clock;
  // The number is the ID that SetStyle takes, and the name appears in error messages.
  TTestStyle buttons{2, "Buttons"};
  TTestStyle noRotation{9, "OneNote"};
  TForm* form = nullptr;
  TTestTabControl* control = nullptr;
  int changes = 0, changings = 0;
};

// Style 0 means automatic: the control reports 0 while its painter comes from the style that was
// chosen for it. With no tabs there is no selection, which is index -1.
TEST_F(TabControl, DefaultsAndTheAutomaticStyle) {
  EXPECT_EQ(control->Style(), 0);
  EXPECT_EQ(control->Painter()->PainterClass(), &TestTabsStyle());
  EXPECT_EQ(control->Options(), cxPCDefaultOptions);
  EXPECT_EQ(control->NavigatorPosition(), npRightTop);
  EXPECT_EQ(control->TabSlants()->Kind(), skSlant);
  EXPECT_EQ(control->TabIndex(), -1);
  EXPECT_TRUE(control->Focusable());
  EXPECT_TRUE(control->TabStop());
}

TEST_F(TabControl, FirstTabIsSelectedSilentlyAndSelectionFiresOnce) {
  AddTabs({50, 50, 50});
  EXPECT_EQ(control->TabIndex(), 0);
  EXPECT_EQ(control->SelectedTabVisibleIndex(), 0);
  // Adding the first tab selects it without asking or telling anyone, so both counters are still
  // 0.
  EXPECT_EQ(changes + changings, 0);
  control->SetTabIndex(2);
  EXPECT_EQ(changings, 1);
  EXPECT_EQ(changes, 1);
  // These three calls change nothing: 2 is selected already, 7 is past the last tab and -2 is
  // below the lowest valid value of -1.
  control->SetTabIndex(2);
  control->SetTabIndex(7);
  control->SetTabIndex(-2);
  EXPECT_EQ(changes, 1);
  // A handler that clears Allow keeps the old selection, and no change is reported.
  control->OnTabChanging = [](TObject*, bool& Allow) { Allow = false; };
  control->SetTabIndex(1);
  EXPECT_EQ(control->TabIndex(), 2);
  control->OnTabChanging = nullptr;
  // Unlike -2, the value -1 is valid and clears the selection. It counts as a change, which brings
  // the total to 2.
  control->SetTabIndex(-1);
  EXPECT_EQ(control->SelectedTabVisibleIndex(), -1);
  EXPECT_EQ(changes, 2);
}

TEST_F(TabControl, HiddenTabsAndVisibleSelection) {
  control->RequiresVisible = true;
  AddTabs({50, 50, 50, 50});
  control->Tabs()->Tab(2)->SetVisible(false);
  // Choosing a hidden tab by index leaves nothing selected when a visible selection is required.
  // It does not move on to a neighbour.
  control->SetTabIndex(2);
  EXPECT_EQ(control->TabIndex(), -1);

  // The last visible tab selected and scrolled out of view: hiding it selects the one before.
  control->SetBounds(0, 0, 120, 200);
  control->SetTabIndex(3);
  control->Layout()->SetFirstVisibleTab(0);
  control->Relayout();
  // The tab has to be out of view for this case, so the row was scrolled back to its start after
  // the selection.
  ASSERT_FALSE(control->Tabs()->Tab(3)->IsOnScreen());
  control->Tabs()->Tab(3)->SetVisible(false);
  // The nearest visible tab before 3 is 1, because 2 was hidden above.
  EXPECT_EQ(control->TabIndex(), 1);
}

TEST_F(TabControl, LoadingAppliesTheStoredIndexSilently) {
  auto* other = new TTestTabControl(form);
  other->OnChange = [this](TObject*) { ++changes; };
  other->StartLoading();
  other->Tabs()->Add("50");
  other->Tabs()->Add("50");
  // While loading, the index is only kept for later, so TabIndex() still says -1. FinishLoading
  // applies it once all the tabs are there.
  other->SetTabIndex(1);
  EXPECT_EQ(other->TabIndex(), -1);
  other->FinishLoading();
  EXPECT_EQ(other->TabIndex(), 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(other->ChangeEventLock(), 0);
  // An unlock without a matching lock must not take the counter below zero, or a later lock would
  // have no effect.
  other->UnlockChangeEvents();
  EXPECT_EQ(other->ChangeEventLock(), 0);
}

TEST_F(TabControl, OptionsRelayoutRepaintOrNothing) {
  AddTabs({50, 50, 50, 50, 50, 50, 50});
  // Seven tabs of 50 need 350 pixels and the control has 300, so the row needs its scroll arrows.
  EXPECT_TRUE(control->Layout()->NavigatorButtons().Contains(nbBottomRight));
  control->SetOptions(control->Options() + TcxPCOptions{pcoNoArrows});
  EXPECT_FALSE(control->Layout()->NavigatorButtons().Contains(nbBottomRight));
  // Several options change in one assignment. The return of the arrows must lead to a new layout
  // even though the other changes come with it.
  control->SetOptions(control->Options() - TcxPCOptions{pcoNoArrows, pcoRedrawOnResize} + TcxPCOptions{pcoSort});
  EXPECT_TRUE(control->Layout()->NavigatorButtons().Contains(nbBottomRight));
}

TEST_F(TabControl, KeysMoveTheSelection) {
  AddTabs({50, 50, 50, 50});
  control->SetFocus();
  Pump();
  struct TStep {
    const char* Name;
    unsigned Vk;
    std::initializer_list<unsigned> Modifiers;
    int Expected;
  };
  // The steps form one sequence, and each begins where the one before ended. A new step changes
  // the starting point of those after it.
  const TStep steps[] = {
      {"left at the start does not wrap", win::VK_LEFT, {}, 0},
      {"right", win::VK_RIGHT, {}, 1},
      {"end", win::VK_END, {}, 3},
      {"right at the end does not wrap", win::VK_RIGHT, {}, 3},
      {"ctrl+tab wraps", win::VK_TAB, {win::VK_CONTROL}, 0},
      {"ctrl+shift+tab wraps back", win::VK_TAB, {win::VK_CONTROL, win::VK_SHIFT}, 3},
      {"home", win::VK_HOME, {}, 0},
      {"alt+right is not the control's", win::VK_RIGHT, {win::VK_MENU}, 0},
  };
  for (const TStep& step : steps) {
    Key(step.Vk, step.Modifiers);
    EXPECT_EQ(control->TabIndex(), step.Expected) << step.Name;
  }
  win::WORD key = win::VK_RIGHT;
  EXPECT_FALSE(control->HandleNavigationKey(key, TShiftState{ssAlt}));
  // Disabled tabs are skipped; with every tab disabled nothing moves.
  control->Tabs()->Tab(1)->SetEnabled(false);
  Key(win::VK_RIGHT);
  EXPECT_EQ(control->TabIndex(), 2);
  for (int i = 0; i < 4; ++i) control->Tabs()->Tab(i)->SetEnabled(false);
  key = win::VK_LEFT;
  // The key counts as handled even though no enabled tab is left to move to, so it does not go on
  // to the form.
  EXPECT_TRUE(control->HandleNavigationKey(key, {}));
  EXPECT_EQ(control->TabIndex(), 2);
}

TEST_F(TabControl, KeysOnTheLeftRunUpTheRow) {
  AddTabs({50, 50, 50, 50});
  // On the left side the tabs run from bottom to top, so index 0 is at the bottom. Up leads to a
  // higher index, Home goes to the topmost tab, which is 3, and End to the lowest, which is 0.
  control->SetTabPosition(tpLeft);
  win::WORD key = win::VK_UP;
  control->HandleNavigationKey(key, {});
  EXPECT_EQ(control->TabIndex(), 1);
  key = win::VK_HOME;
  control->HandleNavigationKey(key, {});
  EXPECT_EQ(control->TabIndex(), 3);
  key = win::VK_END;
  control->HandleNavigationKey(key, {});
  EXPECT_EQ(control->TabIndex(), 0);
}

TEST_F(TabControl, ButtonStylesMoveTheFocusedTabAndEnterSelects) {
  control->SetStyle(2);
  AddTabs({50, 50, 50});
  win::WORD key = win::VK_RIGHT;
  control->HandleNavigationKey(key, {});
  // In a button style the arrow moves only the focus, and the selection waits for Enter. Selecting
  // then clears the focused tab back to -1.
  EXPECT_EQ(control->TabIndex(), 0);
  EXPECT_EQ(control->FocusedTabVisibleIndex(), 1);
  key = win::VK_RETURN;
  EXPECT_TRUE(control->HandleNavigationKey(key, {}));
  EXPECT_EQ(control->TabIndex(), 1);
  EXPECT_EQ(control->FocusedTabVisibleIndex(), -1);
  // With no focused tab, and in the tab styles that have none, Enter and Space are not the
  // control's: they go on to the dialog's default button.
  for (int style : {2, 0})
    for (win::WORD vk : {win::VK_RETURN, win::VK_SPACE}) {
      control->SetStyle(style);
      key = vk;
      EXPECT_FALSE(control->HandleNavigationKey(key, {})) << style << " " << vk;
      EXPECT_EQ(control->TabIndex(), 1);
    }
}

TEST_F(TabControl, HotTrackingFollowsThePointer) {
  AddTabs({50, 50, 50});
  MoveTo(60, 10);
  EXPECT_EQ(control->HotTabVisibleIndex(), -1);
  // The pointer already rests on the second tab, [50, 100), and turning hot tracking on finds it
  // there without another mouse move.
  control->SetHotTrack(true);
  EXPECT_EQ(control->HotTabVisibleIndex(), 1);
  MoveTo(110, 10);
  EXPECT_EQ(control->HotTabVisibleIndex(), 2);
  control->Tabs()->Tab(0)->SetEnabled(false);
  MoveTo(10, 10);
  EXPECT_EQ(control->HotTabVisibleIndex(), -1);
  // The pointer leaves the row first, so the hot tab found next comes from the move made under the
  // painter's setting and not from an earlier state.
  MoveTo(10, 100);
  control->SetHotTrack(false);
  control->TestPainter()->ForcesHotTrack = true;
  MoveTo(60, 10);
  EXPECT_EQ(control->HotTabVisibleIndex(), 1);
}

TEST_F(TabControl, MouseSelectsAndButtonStylesSelectOnRelease) {
  AddTabs({50, 50, 50});
  MoveTo(60, 10);
  Press(true);
  // In a tab style pressing the button is enough to select. In the button style below a press only
  // marks the tab, and the selection follows on release.
  EXPECT_EQ(control->TabIndex(), 1);
  Press(false);
  EXPECT_EQ(control->Clicks, std::vector<int>{1});

  control->SetStyle(2);
  MoveTo(110, 10);
  Press(true);
  EXPECT_EQ(control->PressedTabVisibleIndex(), 2);
  EXPECT_EQ(control->TabIndex(), 1);
  MoveTo(160, 10);  // off the tab: no longer pressed, and the release selects nothing
  EXPECT_EQ(control->PressedTabVisibleIndex(), -1);
  Press(false);
  EXPECT_EQ(control->TabIndex(), 1);
  MoveTo(110, 10);
  Press(true);
  Press(false);
  EXPECT_EQ(control->TabIndex(), 2);

  // Ctrl-click marks tabs once a second one is marked.
  control->Tabs()->Tab(0)->SetSelected(true);
  control->Tabs()->Tab(1)->SetSelected(true);
  EXPECT_TRUE(control->MultiSelectMode());
  platform::Headless()->InjectKey(win::VK_CONTROL, true);
  MoveTo(10, 10);
  Press(true);
  Press(false);
  platform::Headless()->InjectKey(win::VK_CONTROL, false);
  Pump();
  // Ctrl-click on a marked tab removes its mark, and the selected tab stays where it was.
  EXPECT_FALSE(control->Tabs()->Tab(0)->Selected());
  EXPECT_EQ(control->TabIndex(), 2);
}

TEST_F(TabControl, WheelScrollsOneTabPerNotch) {
  AddTabs({50, 50, 50, 50, 50, 50, 50, 50});
  ASSERT_EQ(control->Layout()->FirstVisibleTab(), 0);
  MoveTo(60, 10);
  // A negative turn goes forward along the row by one tab, and the positive one below takes it
  // back.
  platform::Headless()->InjectWheel(-win::WHEEL_DELTA);
  Pump();
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 1);
  platform::Headless()->InjectWheel(win::WHEEL_DELTA);
  Pump();
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 0);
}

TEST_F(TabControl, AHeldScrollArrowRepeatsUntilTheEnd) {
  AddTabs({50, 50, 50, 50, 50, 50, 50, 50});  // 260 of row for 400 of tabs: 3 tabs to scroll
  ASSERT_TRUE(control->Layout()->NavigatorButtons().Contains(nbBottomRight));
  MoveTo(290, 10);  // the forward arrow, after the backward one at 260
  Press(true);
  // The press scrolls at once. The first repeat comes after 300 ms and the next 150 ms later, so
  // the row stands at 1, 2 and 3 after 0, 300 and 450 ms.
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 1);
  RunFor(299);
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 1);
  RunFor(1);
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 2);
  RunFor(150);
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 3);
  EXPECT_EQ(control->NavigatorButtonState(nbBottomRight), nbsDisabled);
  // Time enough for several more repeats passes with the button still down, but at the end of the
  // row the position stays at 3.
  RunFor(600);
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 3);
  Press(false);
  // Moving off a pressed arrow releases it and stops the repeat.
  MoveTo(270, 10);
  Press(true);
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 2);
  MoveTo(100, 100);
  EXPECT_EQ(control->NavigatorButtonState(nbTopLeft), nbsNormal);
  RunFor(600);
  EXPECT_EQ(control->Layout()->FirstVisibleTab(), 2);
  Press(false);
}

TEST_F(TabControl, ALookAndFeelChangeChoosesTheStyleAgain) {
  // Changing the flag alone does not affect the control. The style is chosen again when the
  // look-and-feel changes below.
  buttons.Default = true;
  control->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(control->Painter()->PainterClass(), &buttons);
  // The painter is another one now, but the style is still automatic and reads 0. That is what
  // allows the next change to choose again.
  EXPECT_EQ(control->Style(), 0);
  // A style set by ID stays.
  control->SetStyle(1);
  control->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(control->Painter()->PainterClass(), &TestTabsStyle());
  EXPECT_EQ(control->Style(), 1);
}

TEST_F(TabControl, ImagesTurnWithTheText) {
  TCustomImageList list(nullptr, 16, 12);
  TBitmap picture;
  picture.SetSize(16, 12);
  list.Add(&picture, nullptr);
  control->SetImages(&list);
  AddTabs({50, 50});
  EXPECT_EQ(control->TabImageIndex(0), 0);
  EXPECT_EQ(control->TabImageIndex(1), -1);  // one image only
  EXPECT_EQ(control->TabImages()->ImageRotationAngle(), rcNone);
  control->SetTabPosition(tpLeft);
  EXPECT_EQ(control->TabImages()->ImageRotationAngle(), rcTurnLeft);
  // A quarter turn exchanges the sides, so an image of 16 by 12 takes up 12 by 16 in the row.
  EXPECT_EQ(control->TabImages()->RotatedImageSize(), TSize(12, 16));
  control->SetOptions(control->Options() + TcxPCOptions{pcoTopToBottomText});
  EXPECT_EQ(control->TabImages()->ImageRotationAngle(), rcTurnRight);
  // The handler's answer is checked as well: an index below zero is brought to -1, meaning no
  // image.
  control->OnGetImageIndex = [](TObject*, int, int& ImageIndex) { ImageIndex = -7; };
  EXPECT_EQ(control->TabImageIndex(0), -1);
  // The list is local and is destroyed before the control, so the control has to let go of it
  // first.
  control->SetImages(nullptr);
}

TEST_F(TabControl, StylesAndRotation) {
  // No style is registered under 77, so the control stays with the automatic one.
  control->SetStyle(77);
  EXPECT_EQ(control->Style(), 0);
  control->SetRotate(true);
  control->SetStyle(9);
  EXPECT_EQ(control->Style(), 9);
  // Choosing a style that cannot rotate switches rotation off without an error. Only asking for
  // rotation while such a style is in use raises one, and the property then stays false.
  EXPECT_FALSE(control->Rotate());
  try {
    control->SetRotate(true);
    FAIL() << "no error";
  } catch (const EdxException& e) {
    EXPECT_STREQ(e.what(), "OneNote style does not support rotation of tabs");
  }
  EXPECT_FALSE(control->Rotate());
  control->SetStyle(0);
  EXPECT_EQ(control->Style(), 0);
  EXPECT_EQ(control->Painter()->PainterClass(), &TestTabsStyle());
}

TEST_F(TabControl, ClientRectangleIsStoredReadAndScaled) {
  AddTabs({50, 50});
  TMemoryStream stream;
  stream.WriteComponent(control);
  stream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&stream, &text);
  // The stream's memory carries no terminating zero, so the length is passed along with the
  // pointer.
  String description(static_cast<const char*>(text.Memory()), static_cast<std::size_t>(text.Size()));
  EXPECT_EQ(description.find("ClientRectLeft"), String::npos);  // 0 is not written
  EXPECT_NE(description.find("ClientRectTop = 20"), String::npos);
  EXPECT_NE(description.find("ClientRectRight = 300"), String::npos);
  EXPECT_NE(description.find("ClientRectBottom = 200"), String::npos);

  auto* copy = new TTestTabControl(form);
  // The conversion to text has read the stream to its end, so it goes back to the start before the
  // component is read from it.
  stream.SetPosition(0);
  stream.ReadComponent(copy);
  EXPECT_TRUE(copy->StoredClientRectValid());
  EXPECT_EQ(copy->StoredClientRect(), TRect(0, 20, 300, 200));
  copy->Scale(3, 2);
  // Each edge is multiplied by 3/2: 20 becomes 30, 300 becomes 450 and 200 becomes 300.
  EXPECT_EQ(copy->StoredClientRect(), TRect(0, 30, 450, 300));
}

TEST_F(TabControl, FocusComesOnlyWithAClickOnTheSelectedTab) {
  AddTabs({50, 50});
  MoveTo(60, 10);
  // The first tab is selected, and the pointer is over the second. A click there changes the
  // selection but does not bring the focus.
  EXPECT_FALSE(control->CanFocusOnClick());
  MoveTo(10, 10);
  EXPECT_TRUE(control->CanFocusOnClick());
  MoveTo(10, 100);
  EXPECT_FALSE(control->CanFocusOnClick());
  control->SetFocusable(false);
  EXPECT_FALSE(control->CanFocus());
}

TEST_F(TabControl, PaintsThroughItsPainter) {
  AddTabs({80, 80, 80});
  control->Tabs()->Tab(1)->SetCaption("80 &Second");
  control->Tabs()->Tab(2)->SetCaption("80 Disabled");
  control->Tabs()->Tab(2)->SetEnabled(false);
  control->Invalidate();
  Pump();
  platform::Headless()->SaveScreenshot(testsupport::ArtifactPath("pages/tab-control.png"));
  win::HDC dc = win::GetDC(control->Handle());
  // The page below the row in the page colour, the tab frames in the shadow colour.
  EXPECT_EQ(win::GetPixel(dc, 150, 100), ColorToRGB(clBtnFace));
  EXPECT_EQ(win::GetPixel(dc, 0, 10), ColorToRGB(clBtnShadow));
  win::ReleaseDC(control->Handle(), dc);
}

TEST_F(TabControl, AHandlerMayFreeTheControlOnRelease) {
  // A button style selects on release, so the control is deleted while it is still handling the
  // mouse-up message.
  control->SetStyle(2);
  AddTabs({50, 50});
  // The handler is freed with the control: nothing of it may be touched after the delete.
  control->OnChange = [this](TObject*) {
    TTestTabControl* doomed = control;
    // The fixture is reached through the captured this, which is stored in the handler and goes
    // with the control. The member is therefore cleared before the delete, and TearDown then finds
    // only the form to free.
    control = nullptr;
    delete doomed;
  };
  MoveTo(60, 10);
  Press(true);
  Press(false);
  EXPECT_EQ(control, nullptr);
}

}  // namespace
