// The drop-down editors' popup on the headless screen: its size and borders, its place against the
// editor (flipped above near the screen's bottom, with the grip in a top corner), its system panel,
// resizing by the grip with the size frame or live, Escape while sizing, the close button and the
// reasons a modal result closes with; and a gallery of sizeable popups in every look.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/Container.h"
#include "ui/editors/EditPopupWindow.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

using namespace win;
using controlstest::ControlsTest;

// An editor stand-in: a container that owns the popup and answers what the popup asks of it.
class TTestEditor : public TcxContainer, public TcxEditPopupWindowOwner {
  VW_CLASS(TTestEditor, TcxContainer)
 public:
  explicit TTestEditor(TComponent* AOwner) : TcxContainer(AOwner) {}
  // The editor frees the popup that MakePopup stored here. A test that deletes that popup itself
  // must set the pointer back to null first, or it would be deleted twice.
  ~TTestEditor() override { delete Popup; }

  TcxCustomEditPopupWindow* Popup = nullptr;
  // The bare content size, without borders. With a single border of 1 pixel on each side, 120 by
  // 80 gives a popup of 122 by 82.
  TSize Content{120, 80};
  bool UserSized = false;
  bool Sizeable = false;
  bool ShowsList = false;
  // A divisor in FitPopupListToSize, so a test that sets ShowsList must also set this to something
  // other than 0.
  int RowHeight = 0;
  // Close reasons in the order they came; an empty list means that no close request has reached
  // the editor.
  std::vector<TcxPopupCloseReason> Reasons;
  std::vector<TRect> FittedContent;

  // The rectangle is in the coordinates of the editor's parent, not of the screen. Tests that
  // check the popup's place compare it with ScreenRectOf(editor) instead.
  void PopupAnchorRect(TRect& R) override { R = TRect(Left(), Top(), Left() + Width(), Top() + Height()); }
  void PopupControlSize(TSize& Size) override { Size = Content; }
  bool PopupUserSized() override { return UserSized; }
  void SetPopupUserSized(bool Value) override { UserSized = Value; }
  void FitPopupContent(const TRect& ClientRect) override { FittedContent.push_back(ClientRect); }
  // Copies the popup's actual size into its size settings, so a test can read from PopupHeight
  // that a resize was reported to the editor.
  void StorePopupSize() override {
    Popup->PopupWidth = Popup->Width();
    Popup->PopupHeight = Popup->Height();
  }
  bool PopupShowsLookupList() override { return ShowsList; }
  // Snaps to whole rows of RowHeight pixels.
  bool FitPopupListToSize(TSize& Size, int, int) override {
    // Rounds down to whole rows but keeps at least one: with rows of 16, a height of 117 becomes 7
    // * 16 = 112, and a height of 10 becomes 16.
    Size.cy = std::max(RowHeight, Size.cy / RowHeight * RowHeight);
    return true;
  }
  // Notes the reason and then really closes the popup, so a test can check both the reason and
  // that the popup is gone.
  void CloseDropDown(TcxPopupCloseReason Reason) override {
    Reasons.push_back(Reason);
    Popup->ClosePopup();
  }
};

class EditPopupWindowTest : public ControlsTest {
 public:
  void SetUp() override {
    ControlsTest::SetUp();
    RECT work{0, 0, 1024, 740};
    // A fixed work area makes the flip predictable. With the form's top at 640, the editor's
    // bottom is at 684 or lower, so 80 pixels of content below it would end past 740 and the popup
    // has to go above.
    SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0);
    form = NewForm(40, 40, 500, 400);
    // The form is given as owner and as parent; TearDown deletes only the form.
    editor = new TTestEditor(form);
    editor->SetParent(form);
    editor->SetBounds(20, 20, 150, 24);
    Pump();
  }
  // The form is deleted before the base fixture is torn down, so its windows go while the
  // fixture's set-up still stands.
  void TearDown() override {
    delete form;
    ControlsTest::TearDown();
  }
  template <class P = TcxCustomEditPopupWindow>
  P* MakePopup() {
    // The popup gets the editor as its owner and is also stored in the editor, because
    // StorePopupSize and CloseDropDown reach it through that pointer. The template argument lets a
    // test make a derived popup, as the combo test does.
    auto* p = new P(editor);
    editor->Popup = p;
    p->SetCaptureFocus(false);
    p->SetModalMode(false);
    return p;
  }
  // Places the popup before showing it; the place also settles the grip's corner. Tests go on
  // injecting input after this call, so it has to return with the popup still shown, and MakePopup
  // turns modal mode off beforehand.
  void Open() {
    editor->Popup->PlaceAgainstOwner();
    editor->Popup->PopupModal(nullptr);
    Pump();
  }
  // Left and Top are relative to the parent's client area, so the parent's handle does the
  // conversion. The control must have a parent.
  TRect ScreenRectOf(TControl* c) {
    POINT p{c->Left(), c->Top()};
    win::ClientToScreen(c->Parent()->Handle(), &p);
    return TRect(p.x, p.y, p.x + c->Width(), p.y + c->Height());
  }
  // Leaves the button down, so a test can look at the state in the middle of a drag and then
  // release the button itself. The first Pump lets the press be handled at the start point before
  // the pointer moves on.
  void Drag(TPoint from, TPoint to) {
    Headless().InjectMouseMove(from.X, from.Y);
    Headless().InjectMouseButton(platform::kButtonLeft, true);
    Pump();
    Headless().InjectMouseMove(to.X, to.Y);
    Pump();
  }
  // The grip's rectangle is relative to the popup's window, hence the added Left and Top. It is
  // filled by the layout, so call this after Open.
  TPoint GripCentre() {
    TcxCustomEditPopupWindow* p = editor->Popup;
    const TRect& g = p->ViewInfo()->SizeGripSizingRect;
    return TPoint(p->Left() + (g.Left + g.Right) / 2, p->Top() + (g.Top + g.Bottom) / 2);
  }

  TForm* form = nullptr;
  TTestEditor* editor = nullptr;
};

// ---- size --------------------------------------------------------------------------------------------

TEST_F(EditPopupWindowTest, BorderExtentsByStyleClientEdgeShadowAndLook) {
  struct Case {
    TcxEditPopupBorderStyle style;
    bool clientEdge, shadow, native;
    TRect expected;
  };
  // The parts add up, but not evenly. A client edge adds 2 to a single border (1 + 2 = 3) and to a
  // 3D frame (4 + 2 = 6), but only 1 to a flat one. A shadow adds 3 on the right and bottom only,
  // so flat with both gives 3, 3, 6, 6. In native style the 3D frame with a client edge comes to 3
  // instead of 6.
  const Case cases[] = {
      {epbsDefault, false, false, false, TRect(0, 0, 0, 0)}, {epbsSingle, false, false, false, TRect(1, 1, 1, 1)},
      {epbsFrame3D, false, false, false, TRect(4, 4, 4, 4)}, {epbsFlat, false, false, false, TRect(2, 2, 2, 2)},
      {epbsSingle, true, false, false, TRect(3, 3, 3, 3)},   {epbsFrame3D, true, false, false, TRect(6, 6, 6, 6)},
      {epbsFlat, true, true, false, TRect(3, 3, 6, 6)},      {epbsFrame3D, true, false, true, TRect(3, 3, 3, 3)},
      {epbsDefault, false, true, true, TRect(1, 1, 4, 4)},
  };
  // One popup serves all the cases, so each case sets all four properties and nothing carries over
  // from the one before.
  TcxCustomEditPopupWindow* p = MakePopup();
  for (const Case& c : cases) {
    p->SetPopupBorderStyle(c.style);
    p->SetClientEdge(c.clientEdge);
    p->SetShadow(c.shadow);
    p->SetNativeStyle(c.native);
    TRect r;
    p->ViewInfo()->BorderExtents(r);
    EXPECT_EQ(r, c.expected) << "style " << c.style << " edge " << c.clientEdge << " shadow " << c.shadow;
  }
  // A system panel adds its row (and a separator with a single border) at the grip's side.
  p->SetClientEdge(false);
  p->SetShadow(false);
  p->SetNativeStyle(false);
  p->SetPopupBorderStyle(epbsSingle);
  p->ApplySizeable(true);
  // The row must hold both the grip and the close button, so the larger of the two system metrics
  // counts.
  const int row = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  TRect r;
  p->ViewInfo()->BorderExtents(r);
  // The bottom is the border, the row and the separator: 1 + row + 1.
  EXPECT_EQ(r, TRect(1, 1, 1, 1 + row + 1));
  // Corner 1 is the top right, which moves the panel to the top side. The minimum panel height now
  // exceeds the row and replaces it: 1 + (row + 10) + 1 = 1 + row + 11.
  p->ViewInfo()->SizeGripCorner = 1;
  p->ViewInfo()->MinSysPanelHeight = row + 10;
  p->ViewInfo()->BorderExtents(r);
  EXPECT_EQ(r, TRect(1, 1 + row + 11, 1, 1));
}

// The steps build on each other: each changes a few settings of the same popup and fits it again,
// so their order matters.
TEST_F(EditPopupWindowTest, SizeFromContentOrSettingsAndNeverBelowTheMinimum) {
  TcxCustomEditPopupWindow* p = MakePopup();
  p->SetPopupBorderStyle(epbsSingle);
  p->FitToControls();
  EXPECT_EQ(p->Width(), 122) << "auto size: the content and the borders";
  EXPECT_EQ(p->Height(), 82);

  p->SetPopupAutoSize(false);
  p->PopupWidth = 0;
  // A height that is set is the height of the whole popup: 90 stays 90, with no borders added.
  p->PopupHeight = 90;
  p->FitToControls();
  EXPECT_EQ(p->Width(), editor->Width()) << "PopupWidth 0: the editor's width";
  EXPECT_EQ(p->Height(), 90);

  p->PopupWidth = 40;
  p->PopupHeight = 0;
  p->MinHeight = 60;
  p->MinWidth = 100;
  p->FitToControls();
  EXPECT_EQ(p->Width(), 40) << "the minimum width binds only a sizeable popup";
  EXPECT_EQ(p->Height(), 60) << "no height: the minimum height";
  p->SetSizeable(true);
  p->FitToControls();
  EXPECT_EQ(p->Width(), 100);

  // With a system panel it is never narrower than its borders, close button, grip and 10 pixels.
  p->ApplySizeable(true);
  p->SetCloseButton(true);
  p->PopupWidth = 10;
  // Clears the minimum of 100 set above, which could otherwise hide the minimum that comes from
  // the panel.
  p->MinWidth = 0;
  p->FitToControls();
  TcxCustomEditPopupWindowViewInfo* vi = p->ViewInfo();
  // The leading 2 is the left and right single border. The requested width of 10 is below the sum,
  // so the sum wins.
  EXPECT_EQ(p->Width(), 2 + vi->CloseButtonSide() + vi->SizeGripSide() + 10);
  // Without this the check above would also pass if the button took no room at all.
  EXPECT_GT(vi->CloseButtonSide(), 0);
}

// The wider of the editor and the bordered content wins: 60 + 2 = 62 is less than 150, so the
// width is 150, while 300 + 2 = 302 is more.
TEST_F(EditPopupWindowTest, TheComboPopupIsAsWideAsItsEditorOrItsWidestItem) {
  auto* p = MakePopup<TcxComboBoxPopupWindow>();
  p->SetPopupBorderStyle(epbsSingle);
  editor->Content = TSize(60, 100);
  p->FitToControls();
  EXPECT_EQ(p->Width(), 150) << "narrow items: the editor's width";
  EXPECT_EQ(p->Height(), 102);
  editor->Content = TSize(300, 100);
  p->FitToControls();
  EXPECT_EQ(p->Width(), 302) << "auto width: a wide item widens it";
  // The content is still 300 wide here, so only the switched-off auto size brings the width back
  // to the editor's 150.
  p->SetPopupAutoSize(false);
  p->FitToControls();
  EXPECT_EQ(p->Width(), 150) << "without auto width the list scrolls instead";
  p->PopupWidth = 200;
  p->FitToControls();
  EXPECT_EQ(p->Width(), 200);
  // A user-sized sizeable popup keeps the size it was given.
  p->SetPopupAutoSize(true);
  p->SetSizeable(true);
  // Neither number can come from the content, which would give 302 by 102, so a match proves that
  // the stored size was used.
  p->PopupWidth = 250;
  p->PopupHeight = 170;
  editor->UserSized = true;
  p->FitToControls();
  EXPECT_EQ(p->Width(), 250);
  EXPECT_EQ(p->Height(), 170);
}

// ---- position ----------------------------------------------------------------------------------------

TEST_F(EditPopupWindowTest, BelowWithTheGripBottomRightAboveNearTheScreensBottom) {
  TcxCustomEditPopupWindow* p = MakePopup();
  p->SetPopupBorderStyle(epbsSingle);
  p->SetSizeable(true);
  p->ApplySizeable(true);
  Open();
  const TRect e = ScreenRectOf(editor);
  EXPECT_EQ(p->Top(), e.Bottom);
  EXPECT_EQ(p->Left(), e.Left);
  EXPECT_EQ(p->ViewInfo()->SizeGripCorner, 3);
  // The last pixel row belongs to the single border, so the panel ends one pixel above the popup's
  // bottom.
  EXPECT_EQ(p->ViewInfo()->SysPanelRect.Bottom, p->Height() - 1) << "the panel at the bottom";
  p->ClosePopup();

  // Near the bottom of the work area: above the editor, the grip in the top-right corner, the
  // panel at the top; a shadowed popup moves 3 pixels down.
  form->SetTop(640);
  Pump();
  Open();
  // Measured again because the form has moved. It also holds for the shadowed popup below, as the
  // form stays put from here on.
  const TRect e2 = ScreenRectOf(editor);
  EXPECT_EQ(p->Top() + p->Height(), e2.Top);
  EXPECT_EQ(p->ViewInfo()->SizeGripCorner, 1);
  EXPECT_EQ(p->ViewInfo()->SysPanelRect.Top, 1);
  EXPECT_LT(p->ViewInfo()->SizeGripRect.Top, 10);
  p->ClosePopup();
  p->SetShadow(true);
  Open();
  // The 3 pixels are the height of the shadow strip: the popup's visible edge still touches the
  // editor, and the strip itself lies over it.
  EXPECT_EQ(p->Top() + p->Height(), e2.Top + 3);
  EXPECT_EQ(p->ViewInfo()->SizeGripCorner, 1);
  // The bottom shadow strip is cut where it would lie over the editor.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(p->Handle(), region), ERROR);
  // The strip is the last 3 rows of the window. Height - 2 falls inside it and is cut out, while
  // Height - 5 lies above it and stays.
  EXPECT_FALSE(PtInRegion(region, 10, p->Height() - 2));
  EXPECT_TRUE(PtInRegion(region, 10, p->Height() - 5));
  DeleteObject(region);
}

// ---- resizing by the user ---------------------------------------------------------------------------

TEST_F(EditPopupWindowTest, DraggingTheGripOfAPopupAboveMovesItsTopEdgeOnly) {
  // The form moves before the popup opens, since the grip's corner is chosen while the popup is
  // being placed.
  form->SetTop(640);
  Pump();
  TcxCustomEditPopupWindow* p = MakePopup();
  p->SetPopupBorderStyle(epbsSingle);
  p->SetSizeable(true);
  p->ApplySizeable(true);
  Open();
  ASSERT_EQ(p->ViewInfo()->SizeGripCorner, 1);
  const int bottom = p->Top() + p->Height(), left = p->Left(), width = p->Width(), height = p->Height();
  const TPoint grip = GripCentre();
  // Up and to the right is outwards for a top-right grip, so both sizes grow: 30 in width and 40
  // in height.
  Drag(grip, TPoint(grip.X + 30, grip.Y - 40));
  EXPECT_TRUE(p->Sizing());
  EXPECT_EQ(p->Height(), height) << "the size frame moves, not the popup";
  // The frame already has the new size while the popup keeps the old one. Its left and bottom
  // edges are the popup's own, and only the top and right follow the pointer.
  EXPECT_EQ(PopupSizeFrameRect(), TRect(left, bottom - height - 40, left + width + 30, bottom));
  // The release is what applies the frame's size to the popup and reports it to the editor.
  Headless().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  EXPECT_FALSE(p->Sizing());
  EXPECT_EQ(p->Top() + p->Height(), bottom) << "the bottom edge stays";
  EXPECT_EQ(p->Left(), left);
  EXPECT_EQ(p->Height(), height + 40);
  EXPECT_EQ(p->Width(), width + 30);
  EXPECT_TRUE(editor->UserSized);
  EXPECT_EQ(p->PopupHeight, height + 40) << "the editor stored the size";
  // The content was fitted to the client area of the final layout, after the resize.
  EXPECT_EQ(editor->FittedContent.back(), p->ViewInfo()->ClientRect);
}

TEST_F(EditPopupWindowTest, EscapeWhileSizingKeepsTheSizeAndLiveResizeMovesThePopup) {
  TcxCustomEditPopupWindow* p = MakePopup();
  // It has the keyboard, as the popup editor's popup does.
  p->SetCaptureFocus(true);
  p->SetPopupBorderStyle(epbsSingle);
  p->SetSizeable(true);
  p->ApplySizeable(true);
  Open();
  const int width = p->Width(), height = p->Height();
  TPoint grip = GripCentre();
  Drag(grip, TPoint(grip.X + 50, grip.Y + 50));
  ASSERT_TRUE(p->Sizing());
  // Escape comes while the button is still down. The release after it must not apply the size that
  // the drag had reached.
  Headless().InjectKey(VK_ESCAPE, true);
  Headless().InjectKey(VK_ESCAPE, false);
  Pump();
  Headless().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  EXPECT_FALSE(p->Sizing());
  EXPECT_EQ(p->Width(), width);
  EXPECT_EQ(p->Height(), height);
  // A cancelled drag must not mark the popup as user-sized, or later fits would keep a stored size
  // instead of following the content.
  EXPECT_FALSE(editor->UserSized);
  EXPECT_TRUE(IsPopupVisibleListed(p)) << "Escape ended the sizing only";
}

TEST_F(EditPopupWindowTest, LiveResizeMovesThePopupAndAListSnapsToWholeRows) {
  TcxCustomEditPopupWindow* p = MakePopup();
  p->SetPopupBorderStyle(epbsSingle);
  p->SetSizeable(true);
  p->ApplySizeable(true);
  Open();
  const int width = p->Width(), height = p->Height();
  // With live resizing the popup itself changes during the drag, so the size checks come before
  // the button is released.
  p->LiveResize = true;
  // Set after Open, so the popup starts from its plain content height and the snapping applies
  // only to the drag.
  editor->ShowsList = true;
  editor->RowHeight = 16;
  const TPoint grip = GripCentre();
  // 37 is not a multiple of 16 on purpose: the content would grow from 80 to 117, which leaves a
  // remainder of 5 unless it is snapped.
  Drag(grip, TPoint(grip.X + 20, grip.Y + 37));
  TRect ext;
  p->ViewInfo()->BorderExtents(ext);
  EXPECT_EQ(p->Width(), width + 20);
  // The borders and the panel are taken off first, because only the content is made of rows.
  EXPECT_EQ((p->Height() - ext.Top - ext.Bottom) % 16, 0) << "whole rows";
  EXPECT_GT(p->Height(), height);
  Headless().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  EXPECT_TRUE(editor->UserSized);
}

// ---- closing -----------------------------------------------------------------------------------------

TEST_F(EditPopupWindowTest, TheCloseButtonClosesWithTheToggleReasonWhenTheCloseQueryAgrees) {
  TcxCustomEditPopupWindow* p = MakePopup();
  p->SetPopupBorderStyle(epbsSingle);
  p->SetSizeable(true);
  p->ApplySizeable(true);
  p->SetCloseButton(true);
  bool canClose = false;
  // The handler holds canClose by reference, so the test can change the answer between the two
  // clicks.
  p->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = canClose; };
  Open();
  const TRect& b = p->ViewInfo()->CloseButtonRect;
  // An empty rectangle would put the pointer somewhere other than on a button, so the test stops
  // here in that case.
  ASSERT_FALSE(b.Right <= b.Left);
  const int x = p->Left() + (b.Left + b.Right) / 2, y = p->Top() + (b.Top + b.Bottom) / 2;
  // The move comes without a press first, so that the hot state can be seen before the pressed
  // one.
  Headless().InjectMouseMove(x, y);
  Pump();
  EXPECT_EQ(p->ViewInfo()->CloseButtonState, 2) << "hot";
  Headless().InjectMouseButton(platform::kButtonLeft, true);
  Pump();
  EXPECT_EQ(p->ViewInfo()->CloseButtonState, 3) << "pressed";
  Headless().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  EXPECT_TRUE(editor->Reasons.empty()) << "the close query refused";
  canClose = true;
  // The pointer has not moved since the refused click, so a press and a release are enough for the
  // second one.
  Headless().InjectMouseButton(platform::kButtonLeft, true);
  Headless().InjectMouseButton(platform::kButtonLeft, false);
  Pump();
  // Comparing the whole list also shows that the agreed click asked the editor to close exactly
  // once.
  EXPECT_EQ(editor->Reasons, std::vector<TcxPopupCloseReason>{pcrToggle});
  EXPECT_FALSE(IsPopupVisibleListed(p));
}

TEST_F(EditPopupWindowTest, AModalResultClosesThroughTheEditorWithItsReason) {
  TcxCustomEditPopupWindow* p = MakePopup();
  // Only mrOk and mrCancel have reasons of their own; mrAbort and mrNone both give pcrOther.
  const std::pair<TModalResult, TcxPopupCloseReason> cases[] = {
      {mrOk, pcrAccept}, {mrCancel, pcrCancel}, {mrAbort, pcrOther}, {mrNone, pcrOther}};
  for (auto [result, reason] : cases) {
    // Each pass ends with the popup closed, so it has to be opened again.
    Open();
    p->SetModalResult(result);
    // The popup does not simply hide: CloseUp turns the result into a reason and calls the
    // editor's CloseDropDown, which notes it and closes the popup. The result must therefore be
    // set before this call.
    p->CloseUp();
    EXPECT_EQ(editor->Reasons.back(), reason) << result;
    EXPECT_FALSE(IsPopupVisibleListed(p));
  }
}

TEST_F(EditPopupWindowTest, AForwardedCharacterReachesTheFocusedControlOnlyWhileShown) {
  TcxCustomEditPopupWindow* p = MakePopup();
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 200, 100, 24);
  Pump();
  edit->SetFocus();
  // Creates the window without showing it, so the message has a target while the popup is still
  // hidden.
  p->HandleNeeded();
  SendMessage(p->Handle(), CM_POPUPFORWARDCHAR, 'x', 0);
  EXPECT_EQ(edit->Text(), "");
  Open();
  // Focus is set again so that the result does not depend on where opening the popup left it.
  edit->SetFocus();
  SendMessage(p->Handle(), CM_POPUPFORWARDCHAR, 'x', 0);
  EXPECT_EQ(edit->Text(), "x");
}

// ---- painting ----------------------------------------------------------------------------------------

TEST_F(EditPopupWindowTest, GalleryOfSizeablePopupsInEveryLook) {
  // Hides the form so that it does not lie behind the popups in the screenshot.
  form->Hide();
  Pump();
  struct Look {
    TcxLookAndFeelKind kind;
    TcxEditPopupBorderStyle border;
    bool clientEdge, shadow;
    int corner;
  };
  // Between them the five looks cover all four grip corners, 0 to 3.
  const Look looks[] = {{lfFlat, epbsFlat, false, true, 3},       {lfStandard, epbsFrame3D, false, false, 3},
                        {lfUltraFlat, epbsSingle, false, true, 1}, {lfOffice11, epbsSingle, true, false, 2},
                        {lfStandard, epbsFrame3D, true, false, 0}};
  std::vector<TcxCustomEditPopupWindow*> popups;
  int x = 10;
  for (const Look& look : looks) {
    // These popups are not stored in the editor's Popup, so the test deletes them itself at the
    // end.
    auto* p = new TcxCustomEditPopupWindow(editor);
    p->SetCaptureFocus(false);
    p->Style()->LookAndFeel()->SetKind(look.kind);
    p->SetPopupBorderStyle(look.border);
    p->SetClientEdge(look.clientEdge);
    p->SetShadow(look.shadow);
    p->SetSizeable(true);
    p->ApplySizeable(true);
    p->SetCloseButton(true);
    // The popups are never placed against the editor, so the corner is set by hand. It must be set
    // before the layout is calculated, which puts the panel and the grip on that side.
    p->ViewInfo()->SizeGripCorner = look.corner;
    p->SetBounds(x, 100, 150, 120);
    p->HandleNeeded();
    p->CalculatePopupLayout();
    // Shows the window without activating it, so the popups do not take activation from one
    // another.
    ShowWindow(p->Handle(), SW_SHOWNA);
    popups.push_back(p);
    // Popups 150 wide at steps of 170 leave gaps of 20, and the fifth ends at 10 + 4 * 170 + 150 =
    // 840, inside the work area.
    x += 170;
  }
  Pump();
  for (TcxCustomEditPopupWindow* p : popups) {
    HDC dc = GetDC(p->Handle());
    const TRect& c = p->ViewInfo()->ClientRect;
    EXPECT_EQ(GetPixel(dc, (c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2), ColorToRGB(clBtnFace));
    ReleaseDC(p->Handle(), dc);
  }
  // The single border's separator runs along the panel.
  HDC dc = GetDC(popups[2]->Handle());
  // This popup's grip is in corner 1, so its panel is at the top. The rectangle's Bottom is the
  // first row below the panel, which is where the separator runs.
  EXPECT_EQ(GetPixel(dc, 40, popups[2]->ViewInfo()->SysPanelRect.Bottom), ColorToRGB(clBtnText));
  ReleaseDC(popups[2]->Handle(), dc);
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("editors/edit-popup-gallery.png")));
  for (TcxCustomEditPopupWindow* p : popups) delete p;
}

TEST_F(EditPopupWindowTest, UnderTheThemeLibraryTheGripCloseButtonAndDropShadowAreThemed) {
  using testsupport::FakeThemeLibrary;
  // The fake library, its window classes and its part sizes must be in place before
  // ThemeAccessStartup.
  FakeThemeLibrary::Install();
  for (const char* name : {"SCROLLBAR", "STATUS", "WINDOW", "LISTBOX"}) FakeThemeLibrary::OpenableClasses().insert(name);
  FakeThemeLibrary::PartSizes()[{"WINDOW", 19, 1, TS_TRUE}] = SIZE{13, 13};
  FakeThemeLibrary::PartSizes()[{"SCROLLBAR", 10, 1, TS_TRUE}] = SIZE{20, 24};
  ThemeAccessStartup();
  {
    TcxCustomEditPopupWindow* p = MakePopup();
    p->SetNativeStyle(true);
    p->SetSizeable(true);
    p->ApplySizeable(true);
    p->SetCloseButton(true);
    TcxCustomEditPopupWindowViewInfo* vi = p->ViewInfo();
    // The themed scroll bar part is 24 high, so it sets the row unless the system's SM_CYSIZE is
    // larger.
    EXPECT_EQ(vi->GripRowHeight(), std::max(24, GetSystemMetrics(SM_CYSIZE)));
    EXPECT_EQ(vi->SizeGripSide(), std::max(vi->GripRowHeight() - 2, 22));
    EXPECT_EQ(vi->CloseButtonSide(), 13);
    MoveMouse(1000, 700);  // the close button is not hot
    Open();
    EXPECT_TRUE(GetClassLongPtr(p->Handle(), GCL_STYLE) & CS_DROPSHADOW);
    // Repaints before the pixel is read, so that the button's colour comes from the current state.
    p->Repaint();
    Pump();
    const TRect& b = vi->CloseButtonRect;
    HDC dc = GetDC(p->Handle());
    EXPECT_EQ(GetPixel(dc, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2), FakeThemeLibrary::ColorOf("WINDOW", 19, 1));
    ReleaseDC(p->Handle(), dc);
    // One pixel of difference is allowed because an odd remainder cannot be split evenly: a
    // 13-pixel button in a 24-pixel panel leaves 11, that is 5 and 6.
    EXPECT_LE(std::abs((b.Top - vi->SysPanelRect.Top) - (vi->SysPanelRect.Bottom - b.Bottom)), 1)
        << "centred in the panel";
    p->ClosePopup();
    // The popup goes while the theme library is still available, and the pointer is cleared so
    // that the editor's destructor does not delete it again.
    delete p;
    editor->Popup = nullptr;
  }
  // Taken down in the reverse order of the set-up: theme access ends before the fake library under
  // it is removed.
  ThemeAccessShutdown();
  FakeThemeLibrary::Uninstall();
}

}  // namespace
