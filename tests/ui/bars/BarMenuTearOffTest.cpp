// The tear-off caption of a detachable sub-item's menu on the headless screen, with time on the
// virtual clock: its band, hit test and hover, and the drag that floats the sub-item's detaching
// toolbar and puts the menu back; pictures of the caption in every style.
#include <gtest/gtest.h>

#include "platform/system/Clock.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarDragScript.h"
#include "tests/ui/bars/BarPainterFixture.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarButtonControls.h"
#include "ui/bars/BarDesignController.h"
#include "ui/bars/BarHintTiming.h"
#include "ui/bars/BarLookups.h"
#include "ui/bars/BarPainter.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarUnit.h"
#include "ui/foundation/graphics/Canvas.h"

using namespace win;

namespace {

// The pointer is dereferenced unchecked, so every test here depends on the headless platform being
// the one in use.
platform::HeadlessControl& Input() { return *platform::Headless(); }

// Integer halves: a band from row 140 to row 147 gives row 143, which is inside even a thin
// caption band.
TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

}  // namespace

// A main toolbar docked at the top with the sub-item "Tools" (three commands), whose detaching
// toolbar "Wall tools" is hidden until it is torn off.
class BarMenuTearOffTest : public BarToolbarFixture {
 protected:
  // The base fixture goes first because it supplies the form that owns the sub-item and its
  // buttons. Both toolbars are created before the two are linked, and the last pump lets the
  // docked one settle before a test clicks on it.
  void SetUp() override {
    BarToolbarFixture::SetUp();
    Form->SetBounds(100, 100, 600, 400);
    Pump();
    Tools = new TdxBarSubItem(Form);
    Tools->SetCaption("Tools");
    for (const char* caption : {"Select all", "Splice", "Recall scene"}) {
      auto* button = new TdxBarButton(Form);
      button->SetCaption(caption);
      Tools->ItemLinks()->AddItem(button);
    }
    Tools->SetDetachable(true);
    Main = AddToolbar<TdxBar>("Main", dsTop, 0, 60, 20);
    Main->ItemLinks()->AddItem(Tools);
    Floating = AddToolbar<TdxBar>("Wall tools", dsNone, 3, 90, 24);
    Floating->SetVisible(false);
    // The link is a collection index and not a pointer, so the floating toolbar has to exist
    // already when it is set.
    Tools->SetDetachingBar(Floating->IndexInCollection());
    // Counting the event lets a test tell a press that began a tear-off from one that was ignored.
    Tools->OnDetaching = [this](TObject*) { ++Detachings; };
    Pump();
  }
  void TearDown() override {
    // A test may end, or fail, with its menu still open. It is closed and its messages handled
    // while the form and the toolbars still exist.
    if (TCustomdxBarControl* active = ActiveBarWindow) active->CloseUp();
    Pump();
    BarToolbarFixture::TearDown();
  }
  TdxBarItemControl* ToolsControl() const { return Main->ItemLinks()->Items(0)->Control(); }
  // Answers the menu only while its window is visible. A control that still exists but is hidden
  // counts as closed, so null can be read as "no menu on the screen".
  TdxBarSubMenuControl* Menu() const {
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(Tools->ItemLinks()->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
  }
  // Opens the menu with a click on the sub-item.
  TdxBarSubMenuControl* OpenMenu() {
    const TPoint p = Centre(Main->Control()->ControlScreenRect(ToolsControl()));
    // Move, press and release are pumped one by one, so the item has handled the hover before the
    // press arrives. The result is null when the click opened nothing, and callers assert on it.
    Input().InjectMouseMove(p.X, p.Y);
    Pump();
    Input().InjectMouseButton(1, true);
    Pump();
    Input().InjectMouseButton(1, false);
    Pump();
    return Menu();
  }
  // The caption band on the screen.
  static TRect CaptionOnScreen(TdxBarSubMenuControl* AMenu) {
    // The caption's rectangle is relative to the window's top left corner, frame included, so it
    // is offset by the window rectangle. With the window at (100, 140), a caption starting at (3,
    // 3) lands at (103, 143).
    const TRect w = ScreenRect(AMenu);
    const TRect c = AMenu->DetachCaptionRect();
    return {w.Left + c.Left, w.Top + c.Top, w.Left + c.Right, w.Top + c.Bottom};
  }
  static void MoveTo(TPoint P) {
    Input().InjectMouseMove(P.X, P.Y);
    Pump();
  }
  // Only injects the move and does not pump: the step runs inside the tear-off's own loop, which
  // has to pick the message up itself. The point is captured by value, so a temporary may be
  // passed.
  static std::function<void()> MoveStep(TPoint P) {
    return [P] { Input().InjectMouseMove(P.X, P.Y); };
  }
  // Presses on the caption, runs the script while the tear-off's loop waits, and handles what
  // is left; true when a WM_QUIT came out.
  bool DragCaption(TDragScript& AScript) {
    TdxBarSubMenuControl* menu = Menu();
    EXPECT_NE(menu, nullptr);
    if (!menu) return false;
    // The hover comes first because the press is meant to land on a caption that is already
    // selected.
    MoveTo(Centre(CaptionOnScreen(menu)));
    EXPECT_TRUE(menu->DetachCaptionSelected());
    // Left unpumped on purpose: the script's run handles the press, and with it the loop that the
    // press starts. Releasing the button is up to the script or the caller.
    Input().InjectMouseButton(1, true);
    const bool quit = AScript.Run();
    EXPECT_EQ(GetCapture(), nullptr) << "the capture goes with the loop";
    return quit;
  }
  // Asks for the property, the control and a visible window together, so a toolbar that is merely
  // marked visible does not pass.
  bool FloatingShown() const {
    return Floating->Visible() && Floating->Control() && IsWindowVisible(Floating->Control()->Handle());
  }

  // As a member it is in place before SetUp and outlives TearDown, so the pumps in both run on
  // virtual time too.
  platform::ScopedVirtualClock Clock;
  TdxBarSubItem* Tools = nullptr;
  TdxBar* Main = nullptr;
  TdxBar* Floating = nullptr;
  int Detachings = 0;
};

TEST_F(BarMenuTearOffTest, TheCaptionIsAnOddBandAboveTheItemsThatAnswersAsClientArea) {
  TdxBarSubMenuControl* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsDetachable());
  // The halving drops the remainder and the lowest bit is then set: a text height of 15 gives 7
  // and stays 7, while 17 gives 8 and becomes 9.
  const int half = menu->DrawCanvas()->MeasureTextHeight("Qq") / 2;
  EXPECT_EQ(menu->DetachCaptionSize(), half | 1) << "half the text height, made odd";
  TdxBarPainter* painter = menu->BarPainter();
  EXPECT_EQ(menu->FrameInsets(true).Top, painter->MenuOuterBorder() + painter->DetachCaptionHeight(half | 1));
  EXPECT_EQ(menu->FrameInsets(false).Top, painter->MenuOuterBorder()) << "the mouse area keeps the caption";
  const TRect band = CaptionOnScreen(menu);
  EXPECT_EQ(band.Bottom - band.Top, half | 1);
  // Probes the band's first row and then the row above it, which pins the exact edge between
  // client area and frame. The message takes screen coordinates, hence the band on the screen.
  EXPECT_EQ(SendMessage(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(band.Left + 2, band.Top)), HTCLIENT);
  EXPECT_NE(SendMessage(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(band.Left + 2, band.Top - 1)), HTCLIENT)
      << "the frame above it stays frame";
  menu->CloseUp();
  Pump();

  // The flag is changed while the menu is closed, and the reopened menu must lose the band
  // altogether: the inset falls back to the outer border and the caption rectangle is empty.
  Tools->SetDetachable(false);
  menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->IsDetachable());
  EXPECT_EQ(menu->FrameInsets(true).Top, painter->MenuOuterBorder());
  EXPECT_EQ(menu->DetachCaptionRect(), TRect{});
}

TEST_F(BarMenuTearOffTest, HoveringTheCaptionSelectsItWithTheMoveCursorAndItsHint) {
  M->SetShowHint(true);
  TdxBarSubMenuControl* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  const TRect band = CaptionOnScreen(menu);
  MoveTo(Centre(band));
  EXPECT_TRUE(menu->DetachCaptionSelected());
  EXPECT_TRUE(menu->DetachCaptionHot()) << "the painter draws it hot";
  EXPECT_EQ(menu->Cursor(), crSizeAll);
  EXPECT_EQ(BarHintText(), "Drag to make this menu float");
  // Into the first command.
  MoveTo({Centre(band).X, band.Bottom + 12});
  EXPECT_FALSE(menu->DetachCaptionSelected());
  EXPECT_EQ(menu->Cursor(), crDefault);
  MoveTo(Centre(band));
  ASSERT_TRUE(menu->DetachCaptionSelected());
  // The form starts at x 100, so x 20 takes the pointer off the form as well as off the menu.
  MoveTo({20, 380});
  // The leave is seen by the manager's watch of the pointer.
  Clock->Advance(200);
  Pump();
  EXPECT_FALSE(menu->DetachCaptionSelected()) << "leaving the menu deselects it";
}

TEST_F(BarMenuTearOffTest, DraggingPastTheZoneFloatsTheToolbarUnderThePointerAndReleasingKeepsIt) {
  TdxBarSubMenuControl* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  const TRect band = CaptionOnScreen(menu);
  const TPoint start = Centre(band);
  // The zone is measured from the band's edge and not from the pressed point. With the band's top
  // at 140, row 125 is still inside and row 124 tears the menu off.
  const TPoint inside{start.X, band.Top - 15}, outside{start.X, band.Top - 16}, further{start.X + 60, band.Top - 90};
  TdxBarPainter* painter = Floating->Painter();
  // Moves and checks alternate, with each check 5 after its move, so the loop has handled the move
  // by then. The steps hold the locals by reference, which works because the script has run before
  // this test returns.
  TDragScript script;
  script.At(10, MoveStep(inside));
  script.At(15, [&] {
    EXPECT_NE(Menu(), nullptr) << "15 pixels off: still in the zone";
    EXPECT_FALSE(FloatingShown());
    EXPECT_EQ(Detachings, 1) << "OnDetaching fired at the press";
  });
  script.At(20, MoveStep(outside));
  script.At(25, [&] {
    EXPECT_EQ(Menu(), nullptr) << "16 pixels off: the menu closed";
    ASSERT_TRUE(FloatingShown());
    EXPECT_EQ(Floating->DockingStyle(), dsNone);
    // The first placement ignores the toolbar's real width: its left edge goes 100 pixels left of
    // the pointer, so a pointer at x 150 gives 50. From the next move on it is centred, as the
    // step at 35 checks.
    EXPECT_EQ(ScreenRect(Floating->Control()).Left, outside.X - 100);
    EXPECT_EQ(Floating->FloatTop(), outside.Y - painter->SmallCaptionHeight() / 2);
  });
  script.At(30, MoveStep(further));
  script.At(35, [&] {
    const TRect r = ScreenRect(Floating->Control());
    const TRect caption = Floating->Control()->CaptionBand(true);
    EXPECT_EQ(r.Left, further.X - (r.Right - r.Left) / 2) << "centred under the pointer";
    EXPECT_EQ(r.Top, further.Y - (caption.Top + caption.Bottom) / 2) << "by its caption";
    EXPECT_NE(GetActiveWindow(), Floating->Control()->Handle()) << "not activated";
  });
  // The release comes from inside the script because it is what ends the loop in this test.
  script.At(40, [] { Input().InjectMouseButton(1, false); });
  DragCaption(script);
  EXPECT_TRUE(FloatingShown()) << "dropped: it stays floating";
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(ActiveBarWindow, nullptr) << "the chain closed";
  EXPECT_FALSE(BarDesignController()->IsDragging());
}

// Each way back puts the menu back and hides the toolbar again.
TEST_F(BarMenuTearOffTest, ComingBackIntoTheZoneOrEscapeReopensTheMenu) {
  struct TCase {
    const char* Name;
    bool Back;  // else Escape
  };
  for (const TCase& c : {TCase{"back into the zone", true}, TCase{"Escape", false}}) {
    SCOPED_TRACE(c.Name);
    // The first pass leaves the menu reopened, so the second one takes it as it stands and clicks
    // only when none is open.
    TdxBarSubMenuControl* menu = Menu() ? Menu() : OpenMenu();
    ASSERT_NE(menu, nullptr);
    const TRect band = CaptionOnScreen(menu);
    TDragScript script;
    // 40 pixels above the band is well past the 16 that suffice, so both cases start from a
    // toolbar that is really floating.
    script.At(10, MoveStep({band.Left + 5, band.Top - 40}));
    script.At(15, [&] { EXPECT_TRUE(FloatingShown()); });
    // The way back ends on the first row under the band, since a rectangle's bottom is exclusive.
    // So it is the zone around the band, not the band itself, that brings the menu back.
    if (c.Back)
      script.At(20, MoveStep({band.Left + 5, band.Bottom}));
    else
      script.At(20, [] { Input().InjectKey(VK_ESCAPE, true); });
    DragCaption(script);
    if (!c.Back) Input().InjectKey(VK_ESCAPE, false);
    // Neither script lets the button go, so it is released here; otherwise the next pass could not
    // press it afresh.
    Input().InjectMouseButton(1, false);
    Pump();
    EXPECT_FALSE(FloatingShown());
    EXPECT_NE(Menu(), nullptr) << "the menu is open again";
    EXPECT_EQ(ActiveBarWindow, Menu());
  }
}

TEST_F(BarMenuTearOffTest, NoDragWithoutADetachingToolbarOrFromTheToolbarItself) {
  for (int index : {-1, 0}) {
    // The loop value is just a selector: 0 stands for the toolbar that holds the sub-item,
    // whatever its index is, and -1 for no toolbar at all.
    Tools->SetDetachingBar(index == 0 ? Main->IndexInCollection() : -1);
    TdxBarSubMenuControl* menu = Menu() ? Menu() : OpenMenu();
    ASSERT_NE(menu, nullptr);
    MoveTo(Centre(CaptionOnScreen(menu)));
    ASSERT_TRUE(menu->DetachCaptionSelected());
    Input().InjectMouseButton(1, true);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr) << "no loop for " << index;
    EXPECT_EQ(Detachings, 0);
    Input().InjectMouseButton(1, false);
    Pump();
  }
}

TEST_F(BarMenuTearOffTest, AQuitPostedDuringTheTearOffEndsItAndReachesTheOuterLoop) {
  ASSERT_NE(OpenMenu(), nullptr);
  TDragScript script;
  // Posted before any move, so the toolbar has not come up yet. The loop must end and hand the
  // quit on, which DragCaption reports as true.
  script.At(10, [] { PostQuitMessage(3); });
  EXPECT_TRUE(DragCaption(script));
  EXPECT_FALSE(FloatingShown());
  Input().InjectMouseButton(1, false);
  Pump();
}

TEST_F(BarMenuTearOffTest, PicturesOfTheCaptionInEveryStyle) {
  // The assertion inside leaves just this lambda. Closing the menu and moving the pointer below
  // the form, which ends at row 500, keeps one style's hover out of the next style's first
  // picture.
  auto shoot = [&](const String& name) {
    TdxBarSubMenuControl* menu = OpenMenu();
    ASSERT_NE(menu, nullptr) << name;
    const TRect r = ScreenRect(menu);
    SaveScreenArea("bars/menu-tearoff-" + name + ".png", {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}, 3);
    MoveTo(Centre(CaptionOnScreen(menu)));
    // The rectangle measured before the hover is used again, so the plain and the hot picture
    // cover the same area and can be laid side by side.
    SaveScreenArea("bars/menu-tearoff-hot-" + name + ".png", {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}, 3);
    menu->CloseUp();
    MoveTo({20, 700});
  };
  barpaintertest::ForEachBarStyle(M, shoot);
}
