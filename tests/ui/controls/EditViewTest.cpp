// The editors' layout (view data) and painting (view info): button placement and states, border
// extents, button borders and content in every style, hit tests and invalidation; and a gallery.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/controls/CustomEdit.h"
#include "ui/controls/EditProperties.h"
#include "ui/controls/EditStyle.h"
#include "ui/controls/EditUtils.h"
#include "ui/controls/EditViewData.h"
#include "ui/controls/EditViewInfo.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/core/OSVersion.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace {

using namespace win;
using controlstest::ControlsTest;
using surfacetest::Surface;
using testsupport::FakeThemeLibrary;

// Adds only a constructor to the base. Tests pass an instance to the layout as the editor, so that
// it can read the held button or the editor's own style.
class TEditWithHeldButton : public TcxCustomEdit {
  VW_CLASS(TEditWithHeldButton, TcxCustomEdit)
 public:
  explicit TEditWithHeldButton(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
};

// Holds one set of properties, one style and one view info. Every layout builds new view data from
// the first two and writes into the same view info, so a test can change a property, lay out again
// and see the difference.
class EditViewTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    properties = std::make_unique<TcxCustomEditProperties>(nullptr);
    style = std::make_unique<TcxEditStyle>(nullptr, nullptr, csiNormal);
    // A single border without the transparent one is 1 pixel on each side. The expected rectangles
    // rest on this: 200 x 24 leaves (1, 1, 199, 23) inside.
    style->SetEditBorderStyle(ebsSingle);
    style->SetTransparentBorder(false);
    viewInfo = std::make_unique<TcxCustomEditViewInfo>();
  }
  void TearDown() override {
    // Released in the reverse order of creation, and before the base fixture takes its own set-up
    // down.
    viewInfo.reset();
    style.reset();
    properties.reset();
    ControlsTest::TearDown();
  }

  // The button belongs to the collection, so the pointer returned is only for further settings. A
  // width of 0 stands for the default width, worked out from the content.
  TcxEditButton* AddButton(int Width, bool Left = false, TcxEditButtonKind Kind = TcxEditButtonKind::bkDown) {
    TcxEditButton* b = properties->Buttons()->AddButton();
    b->SetWidth(Width);
    b->SetLeftAlignment(Left);
    b->SetKind(Kind);
    return b;
  }

  // The defaults describe an enabled, unfocused, standalone editor with the mouse outside: the
  // point (-1, -1) lies in none of the bounds used here. A test changes just the fields it is
  // about.
  struct LayoutArgs {
    TPoint Point{-1, -1};
    int Button = 0;
    TShiftState Shift;
    bool Focused = false;
    bool Enabled = true;
    bool InPlace = false;
    bool MouseEvent = false;
    TcxCustomEdit* Edit = nullptr;
  };
  void Layout(const TRect& Bounds, const LayoutArgs& A) { LayoutInto(viewInfo.get(), Bounds, A); }
  void LayoutInto(TcxCustomEditViewInfo* Info, const TRect& Bounds, const LayoutArgs& A) {
    // The view data lives for this call only; the results stay in Info. The input fields must be
    // set before CalculateLayout, which reads them.
    std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(style.get(), A.InPlace));
    data->Focused = A.Focused;
    data->Enabled = A.Enabled;
    data->Edit = A.Edit;
    data->CalculateLayout(&canvas(), Bounds, A.Point, A.Button, A.Shift, Info, A.MouseEvent);
  }
  void Layout(const TRect& Bounds) { Layout(Bounds, LayoutArgs{}); }
  TcxCanvas& canvas() {
    // Created on first use and then kept. The scratch surface is only 8 x 8, yet it does not limit
    // the layouts, whose bounds come from the caller.
    if (!FCanvas) FCanvas = std::make_unique<TcxCanvas>(FScratch.Canvas());
    return *FCanvas;
  }
  TRect ButtonBounds(int I) { return viewInfo->Button(I)->Bounds; }
  // The index counts the buttons laid out, not those in the collection; the two differ once a
  // button is hidden.
  TcxEditButtonState State(int I) { return viewInfo->Button(I)->Data.State; }

  std::unique_ptr<TcxCustomEditProperties> properties;
  std::unique_ptr<TcxEditStyle> style;
  std::unique_ptr<TcxCustomEditViewInfo> viewInfo;

 private:
  Surface FScratch{8, 8};
  std::unique_ptr<TcxCanvas> FCanvas;
};

// ---- placement --------------------------------------------------------------------------------------

TEST_F(EditViewTest, RightButtonsStandInCollectionOrderLeftButtonsReversed) {
  AddButton(20);
  AddButton(20);
  AddButton(20);
  Layout(TRect(0, 0, 200, 24));
  ASSERT_EQ(viewInfo->ButtonCount(), 3);
  // Three buttons of 20 end at the inner right edge, 199, so the first begins at 199 - 60 = 139.
  EXPECT_EQ(ButtonBounds(0), TRect(139, 1, 159, 23));
  EXPECT_EQ(ButtonBounds(1), TRect(159, 1, 179, 23));
  EXPECT_EQ(ButtonBounds(2), TRect(179, 1, 199, 23));
  EXPECT_EQ(viewInfo->ClientRect, TRect(1, 1, 139, 23)) << "the buttons are taken off the client";

  properties->Buttons()->Clear();
  AddButton(20, true);
  AddButton(20, true);
  Layout(TRect(0, 0, 200, 24));
  EXPECT_EQ(ButtonBounds(1), TRect(1, 1, 21, 23)) << "the last left button is leftmost";
  EXPECT_EQ(ButtonBounds(0), TRect(21, 1, 41, 23));
  // FirstEdge marks the outermost left button and LastEdge the one next to the client area, so
  // with left buttons the flags run against the collection order.
  EXPECT_TRUE(viewInfo->Button(1)->FirstEdge);
  EXPECT_TRUE(viewInfo->Button(0)->LastEdge);
  EXPECT_EQ(viewInfo->ClientRect, TRect(41, 1, 199, 23));

  properties->Buttons()->ButtonAt(0)->SetVisible(false);
  Layout(TRect(0, 0, 200, 24));
  ASSERT_EQ(viewInfo->ButtonCount(), 1) << "invisible buttons take no place";
  // ButtonIndex leads back to the collection: view button 0 is now collection button 1.
  EXPECT_EQ(viewInfo->Button(0)->ButtonIndex, 1);
}

TEST_F(EditViewTest, StretchedButtonsShareTheFreeWidthByTheirWidths) {
  AddButton(20);
  AddButton(20);
  AddButton(20);
  // View style 1 lets the buttons fill the whole editor instead of standing at its edge.
  properties->SetButtonsViewStyle(1);
  // 160 inside the border: 60 for the buttons, 100 left over.
  Layout(TRect(0, 0, 162, 24));
  // The share is 100 * 20 / 60 = 33 in whole pixels. Working from the right, 161 - 53 = 108 and
  // 108 - 53 = 55, and the pixel lost to rounding goes to the first button.
  EXPECT_EQ(ButtonBounds(2), TRect(108, 1, 161, 23)) << "33 more";
  EXPECT_EQ(ButtonBounds(1), TRect(55, 1, 108, 23)) << "33 more";
  EXPECT_EQ(ButtonBounds(0), TRect(1, 1, 55, 23)) << "the first takes the remaining 34";

  // Buttons of the default width stretch too; without a stretchable button all share.
  for (int i = 0; i < 3; ++i) properties->Buttons()->ButtonAt(i)->SetWidth(0);
  Layout(TRect(0, 0, 162, 24));
  EXPECT_EQ(ButtonBounds(0).Left, 1);
  EXPECT_EQ(ButtonBounds(2).Right, 161);
  for (int i = 0; i < 3; ++i) properties->Buttons()->ButtonAt(i)->SetStretchable(false);
  Layout(TRect(0, 0, 162, 24));
  EXPECT_EQ(ButtonBounds(0).Left, 1);
  // Neighbours must touch, so that rounding leaves no gap between them.
  EXPECT_EQ(ButtonBounds(1).Left, ButtonBounds(0).Right);
  EXPECT_EQ(ButtonBounds(2).Right, 161);
}

TEST_F(EditViewTest, AButtonWiderThanTheSpaceLeftKeepsItsBoundsClipped) {
  AddButton(80);
  Layout(TRect(0, 0, 50, 24));
  // The inner right edge is 49 and 49 - 80 = -31. Bounds keeps the full width for placing the
  // content, while VisibleBounds is cut to the inside of the border.
  EXPECT_EQ(viewInfo->Button(0)->Bounds, TRect(-31, 1, 49, 23));
  EXPECT_EQ(viewInfo->Button(0)->VisibleBounds, TRect(1, 1, 49, 23));
  // The default width comes from the button's own setting, not from the 48 pixels that are
  // visible.
  EXPECT_EQ(EditButtonDefaultWidth(&canvas(), viewInfo->Button(0)), 80);
}

TEST_F(EditViewTest, HiddenButtonsComeBackWithFocusOrTheMouse) {
  AddButton(20);
  style->SetButtonTransparency(ebtHideInactive);
  Layout(TRect(0, 0, 100, 24));
  EXPECT_EQ(viewInfo->ButtonCount(), 0);
  LayoutArgs focused;
  focused.Focused = true;
  Layout(TRect(0, 0, 100, 24), focused);
  EXPECT_EQ(viewInfo->ButtonCount(), 1);

  style->SetButtonTransparency(ebtHideUnselected);
  Layout(TRect(0, 0, 100, 24));
  EXPECT_EQ(viewInfo->ButtonCount(), 0);
  LayoutArgs over;
  // The button spans 79 to 99, so this point is over the editor but not over the button. That is
  // enough to bring the button back.
  over.Point = TPoint(10, 10);
  Layout(TRect(0, 0, 100, 24), over);
  EXPECT_EQ(viewInfo->ButtonCount(), 1) << "hot: the mouse is over the editor";
  EXPECT_TRUE(viewInfo->ContainerState & cvsHot);

  // This mode keeps the button in the layout and only makes it transparent until the editor has
  // the focus.
  style->SetButtonTransparency(ebtInactive);
  Layout(TRect(0, 0, 100, 24));
  EXPECT_TRUE(viewInfo->Button(0)->Data.Transparent);
  Layout(TRect(0, 0, 100, 24), focused);
  EXPECT_FALSE(viewInfo->Button(0)->Data.Transparent);
}

TEST_F(EditViewTest, APressedButtonFollowsTheMouseWhileTheButtonIsHeld) {
  TForm* form = NewForm(0, 0, 300, 100);
  auto* edit = new TEditWithHeldButton(form);
  edit->SetParent(form);
  edit->SetBounds(0, 0, 100, 24);
  AddButton(20);
  AddButton(20);
  LayoutArgs a;
  a.Edit = edit;
  // The buttons span 59 to 79 and 79 to 99, so x = 65 is on the first, 85 on the second and 10 on
  // neither.
  a.Point = TPoint(65, 10);
  Layout(TRect(0, 0, 100, 24), a);
  EXPECT_EQ(State(0), ebsSelected) << "hot under the mouse";
  EXPECT_EQ(viewInfo->SelectedButton, 0);

  a.Button = 1;
  a.Shift = TShiftState{ssLeft};
  a.MouseEvent = true;
  Layout(TRect(0, 0, 100, 24), a);
  EXPECT_EQ(State(0), ebsPressed);
  EXPECT_EQ(viewInfo->PressedButton, 0);
  // The layout does not store this in the editor, so the test does it. The following layouts
  // compare the button under the mouse with this index to decide which one may look pressed.
  edit->SetHeldButtonIndex(0);

  // No button goes down in this event, but Shift still holds ssLeft: this is a move with the left
  // button held.
  a.Button = 0;
  a.Point = TPoint(10, 10);
  Layout(TRect(0, 0, 100, 24), a);
  EXPECT_EQ(State(0), ebsNormal) << "left with the button held";
  a.Point = TPoint(85, 10);
  Layout(TRect(0, 0, 100, 24), a);
  EXPECT_EQ(State(1), ebsNormal) << "another button is not pressed by passing over it";
  a.Point = TPoint(65, 10);
  Layout(TRect(0, 0, 100, 24), a);
  EXPECT_EQ(State(0), ebsPressed) << "back on the button it pressed";

  LayoutArgs disabled;
  disabled.Enabled = false;
  // The point is on the first button, which shows that a disabled editor overrides the hot state.
  disabled.Point = TPoint(65, 10);
  Layout(TRect(0, 0, 100, 24), disabled);
  EXPECT_EQ(State(0), ebsDisabled);
  EXPECT_EQ(State(1), ebsDisabled);
  EXPECT_TRUE(viewInfo->ContainerState & cvsDisabled);
  properties->Buttons()->ButtonAt(1)->SetEnabled(false);
  Layout(TRect(0, 0, 100, 24));
  EXPECT_EQ(State(0), ebsNormal);
  EXPECT_EQ(State(1), ebsDisabled) << "a disabled button in an enabled editor";
}

TEST_F(EditViewTest, BorderExtents) {
  std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(style.get(), false));
  // This is not a rectangle: each field is the thickness of the border on that side.
  TRect extent;
  data->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(1, 1, 1, 1));
  style->SetTransparentBorder(true);
  data->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(2, 2, 2, 2));
  style->SetShadow(true);
  data->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(2, 2, 5, 5)) << "a shadow adds 3 at the right and bottom";
  style->SetShadow(false);
  style->SetTransparentBorder(false);
  style->SetEditBorderStyle(ebs3D);
  // A 3D border is 2 pixels thick. With only the left and bottom edges on, the other two sides
  // take no room.
  style->SetEdges(TcxBorders{bLeft, bBottom});
  data->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(2, 0, 0, 2)) << "only on the edges";
  std::unique_ptr<TcxCustomEditViewData> inplace(properties->CreateViewData(style.get(), true));
  // An in-place editor takes these offsets as they are; the 3D border and its edges play no part.
  inplace->InplaceContentOffsets = TRect(1, 2, 3, 4);
  inplace->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(1, 2, 3, 4));

  FakeThemeLibrary::Install();
  // Only the classes inserted here can be opened. The fake has to be in place before
  // ThemeAccessStartup, and it is removed after the shutdown below.
  FakeThemeLibrary::OpenableClasses().insert("EDIT");
  ThemeAccessStartup();
  style->LookAndFeel()->SetNativeStyle(true);
  style->SetEditBorderStyle(ebsNone);
  style->SetShadow(true);
  std::unique_ptr<TcxCustomEditViewData> native(properties->CreateViewData(style.get(), false));
  EXPECT_TRUE(native->NativeStyle);
  native->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(0, 0, 0, 0)) << "native without a border: nothing, not even a shadow";
  // The same view data gives a new answer because it reads the style at each call. The shadow is
  // still on, but the native border stays at 2 on all sides.
  style->SetEditBorderStyle(ebsSingle);
  native->BorderExtent(extent);
  EXPECT_EQ(extent, TRect(2, 2, 2, 2));
  ThemeAccessShutdown();
  FakeThemeLibrary::Uninstall();
}

TEST_F(EditViewTest, ButtonStylesFollowTheBorderOrTheLook) {
  // With hot tracking on, the border style picks the button style: ebsSingle gives btsHotFlat.
  // With it off, or in place, the kind of the look decides, so ebsSingle with lfUltraFlat in place
  // gives btsUltraFlat.
  struct Case {
    TcxEditBorderStyle Border;
    bool HotTrack;
    bool InPlace;
    TcxLookAndFeelKind Kind;
    TcxEditButtonStyle Expected;
  } cases[] = {
      {ebsNone, true, false, lfStandard, btsSimple},    {ebsSingle, true, false, lfStandard, btsHotFlat},
      {ebsThick, true, false, lfFlat, bts3D},           {ebsFlat, true, false, lfStandard, btsFlat},
      {ebs3D, true, false, lfFlat, bts3D},              {ebsUltraFlat, true, false, lfStandard, btsUltraFlat},
      {ebsOffice11, true, false, lfStandard, btsOffice11}, {ebsNone, false, false, lfFlat, btsFlat},
      {ebsSingle, true, true, lfUltraFlat, btsUltraFlat}, {ebsSingle, true, true, lfOffice11, btsOffice11},
  };
  for (const Case& c : cases) {
    style->SetEditBorderStyle(c.Border);
    style->SetHotTrack(c.HotTrack);
    style->LookAndFeel()->SetKind(c.Kind);
    std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(style.get(), c.InPlace));
    EXPECT_EQ(data->DefaultButtonStyle(), c.Expected) << c.Border << " " << c.HotTrack << " " << c.InPlace;
  }
  style->SetButtonStyle(bts3D);
  std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(style.get(), false));
  EXPECT_EQ(data->DefaultButtonStyle(), bts3D) << "an assigned button style wins";
}

TEST_F(EditViewTest, MeasuredSizesHoldTheBorderButtonsAndContent) {
  TBitmap glyph;
  glyph.SetSize(16, 16);
  AddButton(0, false, TcxEditButtonKind::bkGlyph)->SetGlyph(&glyph);
  style->SetButtonStyle(bts3D);
  std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(style.get(), false));
  TSize size;
  data->MeasureEditorSize(&canvas(), Variant(), size, nullptr, TcxEditSizeProperties{});
  // 1 + 1 of border and a 20 wide glyph button; 16 of glyph, 2 of content extent and 4 of 3D
  // button frame in height.
  EXPECT_EQ(size, TSize(22, 22));
  TcxEditSizeProperties narrow;
  // The natural width is 22, so a limit of 10 is less than even the border and the button need.
  narrow.Width = 10;
  data->MeasureEditorSize(&canvas(), Variant(), size, nullptr, narrow);
  EXPECT_EQ(size.cx, 10) << "a limit below the extent is the width";

  properties->Buttons()->Clear();
  AddButton(20);
  properties->SetButtonsViewStyle(1);
  std::unique_ptr<TcxCustomEditViewData> buttonsOnly(properties->CreateViewData(style.get(), false));
  buttonsOnly->MeasureEditorSize(&canvas(), Variant(), size, nullptr, TcxEditSizeProperties{});
  // The canvas must carry the display font before the text is measured, or the expected height
  // would come from another font.
  canvas().AssignFont(style->DisplayFont());
  EXPECT_EQ(size.cy, 2 + canvas().MeasureTextHeight("Zg") + 1 + 3) << "a line of text and the button area margins";
}

TEST_F(EditViewTest, PopupBorderStylesFollowTheEditor) {
  TForm* form = NewForm(0, 0, 300, 100);
  auto* edit = new TEditWithHeldButton(form);
  edit->SetBounds(0, 0, 100, 24);
  // The popup border follows the editor's own style, not the fixture's style that goes into the
  // layout, so the cases change this one.
  auto* editStyle = static_cast<TcxCustomEditStyle*>(edit->NormalStyle());
  AddButton(20);
  // In place, the kind of the look decides. Standalone, the border style decides, and with ebsNone
  // the button style does: btsUltraFlat gives a single border and bts3D a 3D frame.
  struct Case {
    bool InPlace;
    TcxEditBorderStyle Border;
    TcxEditButtonStyle Buttons;
    TcxLookAndFeelKind Kind;
    TcxEditPopupBorderStyle Expected;
  } cases[] = {
      {true, ebsSingle, btsDefault, lfFlat, epbsFlat},       {true, ebsSingle, btsDefault, lfStandard, epbsFrame3D},
      {true, ebsSingle, btsDefault, lfOffice11, epbsSingle}, {false, ebsFlat, btsDefault, lfStandard, epbsFlat},
      {false, ebs3D, btsDefault, lfFlat, epbsSingle},        {false, ebsNone, btsUltraFlat, lfStandard, epbsSingle},
      {false, ebsNone, bts3D, lfFlat, epbsFrame3D},
  };
  for (const Case& c : cases) {
    editStyle->SetEditBorderStyle(c.Border);
    editStyle->SetButtonStyle(c.Buttons);
    editStyle->LookAndFeel()->SetKind(c.Kind);
    LayoutArgs a;
    a.Edit = edit;
    a.InPlace = c.InPlace;
    Layout(TRect(0, 0, 100, 24), a);
    EXPECT_EQ(viewInfo->PopupBorderStyle, c.Expected) << c.InPlace << " " << c.Border << " " << c.Buttons;
  }
  editStyle->SetPopupBorderStyle(epbsFrame3D);
  LayoutArgs a;
  a.Edit = edit;
  Layout(TRect(0, 0, 100, 24), a);
  EXPECT_EQ(viewInfo->PopupBorderStyle, epbsFrame3D) << "an assigned popup border wins";
  Layout(TRect(0, 0, 100, 24));
  EXPECT_EQ(viewInfo->PopupBorderStyle, epbsDefault) << "without an editor it stays the default";
}

TEST_F(EditViewTest, ButtonHintsComeFromTheButtonUnderThePoint) {
  AddButton(20)->SetHint("Open|Opens the file");
  AddButton(20);
  Layout(TRect(0, 0, 100, 24));
  // Left and Top are the origin of the editor in its window. The hint methods take window points,
  // so (75, 15) becomes (65, 10) in the editor, on the first button, which spans 59 to 79.
  viewInfo->Left = 10;
  viewInfo->Top = 5;
  TRect r;
  // Starts as true so that the check below proves the call has set it.
  bool multiline = true;
  String text;
  EXPECT_TRUE(viewInfo->HintAt(TPoint(10 + 65, 5 + 10), r, multiline, text));
  EXPECT_EQ(text, "Open") << "the short form";
  EXPECT_FALSE(multiline);
  EXPECT_GT(r.Top, 15) << "below the cursor";
  EXPECT_EQ(r.Left, 75);
  EXPECT_TRUE(viewInfo->HasHintAt(TPoint(75, 15)));
  EXPECT_FALSE(viewInfo->HasHintAt(TPoint(10 + 85, 15))) << "a button without a hint";
  EXPECT_FALSE(viewInfo->HasHintAt(TPoint(20, 15))) << "off the buttons";
  EXPECT_TRUE(viewInfo->PointOnButton(TPoint(95, 15)));
  // Less the origin this is (55, 5), left of the first button. Without the subtraction 65 would
  // hit it.
  EXPECT_FALSE(viewInfo->PointOnButton(TPoint(65, 10))) << "window coordinates: the origin is taken off";
}

TEST_F(EditViewTest, ANativeEditorHasTheThemesFrame) {
  FakeThemeLibrary::Install();
  for (const char* name : {"EDIT", "BUTTON"}) FakeThemeLibrary::OpenableClasses().insert(name);
  ThemeAccessStartup();
  style->LookAndFeel()->SetNativeStyle(true);
  AddButton(20)->SetKind(TcxEditButtonKind::bkEllipsis);
  AddButton(20)->SetKind(TcxEditButtonKind::bkEllipsis);
  Layout(TRect(0, 0, 100, 24));
  EXPECT_TRUE(viewInfo->NativeStyle);
  EXPECT_EQ(viewInfo->NativeState, 1);
  EXPECT_EQ(viewInfo->Button(0)->Data.NativePart, 1) << "push-button parts";
  Surface s(100, 24);
  TcxCanvas c(s.Canvas());
  viewInfo->PaintWithHandler(&c);
  // The frame is drawn with another part of the EDIT class from Windows Vista on, so the expected
  // colour depends on the system.
  const int part = IsWindowsVistaOrLater ? 6 : 1;
  // The fake paints a part in a colour looked up by class, part and state, so one pixel tells
  // which part was drawn there.
  EXPECT_EQ(s.At(0, 0), FakeThemeLibrary::ColorOf("EDIT", part, 1));
  EXPECT_EQ(s.At(viewInfo->Button(1)->Bounds.Left + 3, 12), FakeThemeLibrary::ColorOf("BUTTON", 1, 1));
  ThemeAccessShutdown();
  FakeThemeLibrary::Uninstall();
}

// ---- pixels -----------------------------------------------------------------------------------------

class EditPaintTest : public EditViewTest {
 protected:
  // One button of the style in the state given, painted alone at (0, 0, W, H).
  void PaintButton(Surface& S, TcxEditButtonStyle Style, TcxEditButtonState State,
                   TcxEditButtonKind Kind = TcxEditButtonKind::bkDown, bool Gradient = false) {
    // The helper is called repeatedly within a test, so the button of the last call has to go
    // first.
    properties->Buttons()->Clear();
    AddButton(S.Width, false, Kind);
    style->SetButtonStyle(Style);
    style->SetGradientButtons(Gradient);
    // Without a border the button fills the surface from (0, 0), so pixel positions are positions
    // in the button.
    style->SetEditBorderStyle(ebsNone);
    // The handler replaces the state found by the layout, so no mouse or focus has to be
    // simulated. It stays set on the view info after the call.
    viewInfo->OnGetButtonState = [State](TObject*, int, TcxEditButtonState& S) { S = State; };
    Layout(TRect(0, 0, S.Width, S.Height));
    TcxCanvas c(S.Canvas());
    // Paints the buttons only; the frame and background of the editor are left out and cannot
    // disturb the samples.
    viewInfo->PaintButtons(&c);
  }
  static COLORREF RGBOf(TColor C) { return ColorToRGB(C); }
};

TEST_F(EditPaintTest, ThreeDButtonsPressedHaveOneShadowFrameOtherwiseTwo3DFrames) {
  Surface pressed(16, 16), normal(16, 16);
  PaintButton(pressed, bts3D, ebsPressed);
  PaintButton(normal, bts3D, ebsNormal);
  EXPECT_EQ(pressed.At(0, 0), RGBOf(clBtnShadow));
  EXPECT_EQ(pressed.At(15, 15), RGBOf(clBtnShadow));
  EXPECT_EQ(pressed.At(1, 1), RGBOf(clBtnFace)) << "then a frame in the face colour";
  EXPECT_EQ(pressed.At(14, 14), RGBOf(clBtnFace));

  // The outer frame is light at the top left and dark at the bottom right, the inner one highlight
  // and shadow, and the face begins at (2, 2).
  EXPECT_EQ(normal.At(0, 0), RGBOf(cl3DLight));
  EXPECT_EQ(normal.At(15, 15), RGBOf(cl3DDkShadow));
  EXPECT_EQ(normal.At(1, 1), RGBOf(clBtnHighlight));
  EXPECT_EQ(normal.At(14, 14), RGBOf(clBtnShadow));
  EXPECT_EQ(normal.At(2, 2), RGBOf(clBtnFace));
}

TEST_F(EditPaintTest, AHotSimpleButtonIsDrawnAsAFlatOne) {
  // The two styles are compared pixel by pixel in both states, so a difference in frame, fill or
  // arrow fails.
  for (TcxEditButtonState state : {ebsSelected, ebsPressed}) {
    Surface simple(17, 18), flat(17, 18);
    PaintButton(simple, btsSimple, state);
    PaintButton(flat, btsFlat, state);
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 17; ++x) ASSERT_EQ(simple.At(x, y), flat.At(x, y)) << x << "," << y;
  }
  Surface simple(17, 18), flat(17, 18);
  PaintButton(simple, btsSimple, ebsNormal);
  PaintButton(flat, btsFlat, ebsNormal);
  EXPECT_NE(simple.At(1, 1), flat.At(1, 1)) << "a normal simple button is its own";
}

TEST_F(EditPaintTest, Office11GradientsDifferByStateAndADisabledButtonIsFlat) {
  struct Pair {
    COLORREF Top, Bottom;
  } pairs[3];
  TcxEditButtonState states[] = {ebsNormal, ebsSelected, ebsPressed};
  for (int i = 0; i < 3; ++i) {
    Surface s(17, 30);
    PaintButton(s, btsOffice11, states[i], TcxEditButtonKind::bkGlyph, true);
    // Both samples are in the middle column, near the top and near the bottom. No glyph is
    // assigned to the button, so they show the fill.
    pairs[i] = {s.At(8, 3), s.At(8, 26)};
  }
  // Without a theme the hot and pressed pairs hold one colour twice; the normal one is a gradient.
  EXPECT_NE(pairs[0].Top, pairs[0].Bottom);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      EXPECT_NE(pairs[i].Top, pairs[j].Top) << i << " " << j;
      EXPECT_NE(pairs[i].Bottom, pairs[j].Bottom) << i << " " << j;
    }
  Surface disabled(17, 30);
  PaintButton(disabled, btsOffice11, ebsDisabled, TcxEditButtonKind::bkGlyph, true);
  // Equal colours at both ends mean there is no gradient, although gradient buttons are switched
  // on.
  EXPECT_EQ(disabled.At(8, 3), disabled.At(8, 26));
  EXPECT_EQ(disabled.At(8, 3), RGBOf(clBtnFace));
}

TEST_F(EditPaintTest, DisabledContentIsEmbossed) {
  for (TcxEditButtonKind kind : {TcxEditButtonKind::bkDown, TcxEditButtonKind::bkEllipsis}) {
    Surface s(17, 17);
    PaintButton(s, btsUltraFlat, ebsDisabled, kind);
    int shadows = 0;
    // The outer two pixels are skipped so that shadow-coloured pixels of the frame are not taken
    // for content.
    for (int y = 2; y < 15; ++y)
      for (int x = 2; x < 15; ++x)
        if (s.At(x, y) == RGBOf(clBtnShadow)) {
          ++shadows;
          // The highlight copy lies one pixel down and right, wherever the shadow copy leaves it.
          COLORREF below = s.At(x + 1, y + 1);
          // A neighbour in the shadow colour is accepted too, because the shadow copy lies over
          // the highlight copy where they overlap.
          EXPECT_TRUE(below == RGBOf(clBtnHighlight) || below == RGBOf(clBtnShadow)) << x << "," << y;
        }
    EXPECT_GT(shadows, 0);
    EXPECT_GT(s.CountOf(clBtnHighlight), 0);
  }
}

TEST_F(EditPaintTest, HitTestsAnswerButtonsBorderAndOutside) {
  AddButton(20);
  style->SetShadow(true);
  Layout(TRect(0, 0, 100, 24));
  // The border takes 1 on each side and the shadow 3 more at the right and bottom: 100 - 4 = 96
  // and 24 - 4 = 20. The button therefore spans 76 to 96.
  EXPECT_EQ(viewInfo->BorderRect, TRect(1, 1, 96, 20));
  EXPECT_EQ(viewInfo->ButtonIndexAt(TPoint(80, 10)), 0);
  // An index from 0 up names a button, -1 means inside the border but on no button, and -2 outside
  // the border rectangle.
  EXPECT_EQ(viewInfo->ButtonIndexAt(TPoint(10, 10)), -1);
  EXPECT_EQ(viewInfo->ButtonIndexAt(TPoint(98, 22)), -2) << "in the shadow";
  EXPECT_EQ(viewInfo->ButtonIndexAt(TPoint(0, 0)), -2) << "on the frame";
  TRect part;
  // PartBounds takes the same codes as the hit test, so -1 asks for the inside of the editor.
  viewInfo->PartBounds(-1, part);
  EXPECT_EQ(part, TRect(1, 1, 76, 20)) << "the border rectangle without the edge button";
}

TEST_F(EditPaintTest, MovingFromButtonToButtonInvalidatesJustThoseTwo) {
  TForm* form = NewForm(0, 0, 300, 100);
  auto* host = new TcxContainer(form);
  host->SetParent(form);
  host->SetBounds(0, 0, 200, 24);
  // The window must exist before it can have an update region. Pump then lets its first messages
  // pass.
  host->HandleNeeded();
  Pump();
  AddButton(20);
  AddButton(20);
  AddButton(20);
  LayoutArgs a;
  a.Point = TPoint(150, 10);
  Layout(TRect(0, 0, 200, 24), a);
  ASSERT_EQ(State(0), ebsSelected);
  TcxCustomEditViewInfo previous;
  // The next layout overwrites the view info, so the old state is copied out for the comparison.
  previous.CopyStateFrom(viewInfo.get());
  a.Point = TPoint(170, 10);
  Layout(TRect(0, 0, 200, 24), a);
  ASSERT_EQ(State(1), ebsSelected);

  // Empties the update region, so that it afterwards holds only what InvalidateChangedParts adds.
  ValidateRect(host->Handle(), nullptr);
  EXPECT_TRUE(viewInfo->InvalidateChangedParts(host, viewInfo->ClientRect, &previous));
  // GetUpdateRgn fills a region that already exists, so an empty one is made first. The test owns
  // both regions and deletes them.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(host->Handle(), update, FALSE);
  TRect two = ButtonBounds(0);
  // Button 0 spans 139 to 159 and button 1 spans 159 to 179. They touch, so one rectangle covers
  // exactly both.
  two.Right = ButtonBounds(1).Right;
  HRGN expected = CreateRectRgn(two.Left, two.Top, two.Right, two.Bottom);
  EXPECT_TRUE(EqualRgn(update, expected));
  DeleteObject(update);
  DeleteObject(expected);

  std::unique_ptr<TcxRegion> diff(viewInfo->DiffRegion(&previous));
  TcxRegion both(two);
  EXPECT_TRUE(diff->SameAs(&both)) << "the changed region is the same two buttons";
}

TEST_F(EditPaintTest, BackgroundKindsAndTheBackgroundWithoutButtons) {
  AddButton(20);
  Layout(TRect(0, 0, 60, 20));
  // The kind depends on three things. Standalone it is 1, or 4 when transparent; in place it is 3,
  // or 2 when transparent, and 0 when a background handler is set on an opaque one.
  EXPECT_EQ(viewInfo->BackgroundKind(), 1);
  viewInfo->Transparent = true;
  EXPECT_EQ(viewInfo->BackgroundKind(), 4);
  viewInfo->Transparent = false;
  LayoutArgs inplace;
  inplace.InPlace = true;
  Layout(TRect(0, 0, 60, 20), inplace);
  EXPECT_EQ(viewInfo->BackgroundKind(), 3);
  viewInfo->OnDrawBackground = [](TObject*, TcxCanvas*, bool& Handled) { Handled = true; };
  EXPECT_EQ(viewInfo->BackgroundKind(), 0);
  viewInfo->Transparent = true;
  // The layout is still the in-place one here, so only the transparency and the handler have
  // changed.
  viewInfo->OnDrawBackground = nullptr;
  EXPECT_EQ(viewInfo->BackgroundKind(), 2);

  // The frame and the background are painted around the button, which paints itself.
  style->SetColor(clYellow);
  style->SetBorderColor(clRed);
  viewInfo->Transparent = false;
  // Lays out as a standalone editor again, which also picks up the two new colours before
  // painting.
  Layout(TRect(0, 0, 60, 20));
  Surface s(60, 20);
  int buttonPaints = 0;
  // Setting Handled stops the default drawing. The button spans 39 to 59, so the pixel at (50, 10)
  // keeps the white of the surface unless the background was painted over it.
  viewInfo->OnDrawButton = [&](TObject*, TcxCanvas*, int, bool& Handled) {
    ++buttonPaints;
    Handled = true;
  };
  TcxCanvas c(s.Canvas());
  viewInfo->PaintWithHandler(&c);
  EXPECT_EQ(buttonPaints, 1);
  EXPECT_EQ(s.At(0, 0), RGBOf(clRed));
  EXPECT_EQ(s.At(10, 10), RGBOf(clYellow));
  EXPECT_EQ(s.At(50, 10), RGBOf(clWhite)) << "the button's area is left to the button";
}

// A skin that fills each edit button by its glyph kind and notes where it stands.
struct TProbeEditSkin : TcxUltraFlatLookAndFeelPainter {
  // The two colours tell a highlighted frame from a normal one. The test below expects lime even
  // with the mouse on a button.
  TColor ContainerFrameColor(bool Highlighted) const override { return Highlighted ? clRed : clLime; }
  void DrawEditButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState State, TcxEditButtonGlyphKind Kind,
                      TcxEditBtnPosition Position) const override {
    ACanvas->FillRectWithColor(R, Kind == bkCombo ? clBlue : Kind == bkEllipsis ? clGreen : clPurple);
    Calls.push_back({Kind, State, Position});
  }
  struct Call {
    TcxEditButtonGlyphKind Kind;
    TcxButtonState State;
    TcxEditBtnPosition Position;
  };
  // Mutable because the drawing method is const, as is the registered skin, and still has to note
  // its calls.
  mutable std::vector<Call> Calls;
};

TEST_F(EditPaintTest, ASkinDrawsTheButtonsAndTheFrame) {
  // The registry may already be running. The test starts it only if it is absent and shuts it down
  // only if it started it.
  const bool painters = !ExtendedStylePainterRegistry();
  if (painters) PaintersUnitStartup();
  // Static, because the registry is given a pointer and the skin has to live at least as long as
  // its registration.
  static const TProbeEditSkin skin;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("ProbeEdit", &skin, nullptr));
  style->LookAndFeel()->SetSkinName("ProbeEdit");
  AddButton(20, true, TcxEditButtonKind::bkText)->SetCaption("x");
  AddButton(20, false, TcxEditButtonKind::bkEllipsis);
  AddButton(20, false, TcxEditButtonKind::bkDown);
  LayoutArgs pressed;
  // The right buttons span 59 to 79 and 79 to 99, so this presses the arrow button. The caption
  // button stands at the left, from 1 to 21.
  pressed.Point = TPoint(90, 10);
  pressed.Button = 1;
  pressed.Shift = TShiftState{ssLeft};
  Layout(TRect(0, 0, 100, 20), pressed);
  ASSERT_EQ(viewInfo->Painter, &skin);
  EXPECT_EQ(viewInfo->BorderExtent, TRect(1, 1, 1, 1));
  EXPECT_EQ(viewInfo->BorderColor, clLime);
  Surface s(100, 20);
  TcxCanvas c(s.Canvas());
  // The skin is static and keeps its notes if the test runs again in the same process.
  skin.Calls.clear();
  viewInfo->PaintWithHandler(&c);
  EXPECT_EQ(s.At(0, 0), RGBOf(clLime));
  EXPECT_EQ(s.At(85, 4), RGBOf(clBlue));
  EXPECT_EQ(s.At(65, 4), RGBOf(clGreen));
  // The caption button reaches the skin as bkEditor, which is neither of the two kinds with a
  // colour of their own, so it is filled purple.
  EXPECT_EQ(s.At(3, 4), RGBOf(clPurple));
  ASSERT_EQ(skin.Calls.size(), 3u);
  // The skin gets its own glyph kinds: a caption button arrives as bkEditor and a down arrow as
  // bkCombo. The calls come in the order of the collection.
  EXPECT_EQ(skin.Calls[0].Kind, bkEditor);
  EXPECT_EQ(skin.Calls[0].Position, cxbpLeft);
  EXPECT_EQ(skin.Calls[2].Kind, bkCombo);
  EXPECT_EQ(skin.Calls[2].State, cxbsPressed);
  EXPECT_EQ(skin.Calls[2].Position, cxbpRight);
  // The name is unregistered and taken off the look before the registry itself may be shut down.
  ExtendedStylePainterRegistry()->UnregisterPainter("ProbeEdit");
  style->LookAndFeel()->SetSkinName("");
  if (painters) PaintersUnitShutdown();
}

// ---- the gallery --------------------------------------------------------------------------------------

TEST_F(EditPaintTest, GalleryOfButtonAndBorderStyles) {
  const TcxEditButtonStyle styles[] = {bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11};
  const TcxEditButtonState states[] = {ebsNormal, ebsSelected, ebsPressed, ebsDisabled};
  const TcxEditBorderStyle borders[] = {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11};
  const int cellW = 150, cellH = 28;
  // Four columns and fifteen rows of cells, with a margin of 5 on every side. Another row in the
  // gallery needs a larger factor here.
  Surface s(cellW * 4 + 10, cellH * 15 + 10, clBtnFace);
  TcxCanvas c(s.Canvas());

  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 8, 8));
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->FillRect(Rect(1, 1, 7, 7));
  glyph.SetTransparentColor(clFuchsia);
  // Rebuilds the same four buttons for each cell, with widths of 0 so that each takes the default
  // width of its style.
  auto addAll = [&] {
    properties->Buttons()->Clear();
    AddButton(0, true, TcxEditButtonKind::bkGlyph)->SetGlyph(&glyph);
    AddButton(0, false, TcxEditButtonKind::bkText)->SetCaption("&Go");
    AddButton(0, false, TcxEditButtonKind::bkEllipsis);
    AddButton(0, false, TcxEditButtonKind::bkDown);
  };

  // Rows 0-5: each button style in the four states (columns).
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 4; ++col) {
      addAll();
      style->SetButtonStyle(styles[row]);
      style->SetGradientButtons(styles[row] == btsOffice11);
      style->SetEditBorderStyle(ebsSingle);
      TcxEditButtonState state = states[col];
      viewInfo->OnGetButtonState = [state](TObject*, int, TcxEditButtonState& S) { S = state; };
      // The editor is 142 x 22 in a cell of 150 x 28, which leaves gaps of 8 and 6 between
      // neighbours.
      TRect r(5 + col * cellW, 5 + row * cellH, 5 + col * cellW + cellW - 8, 5 + row * cellH + 22);
      Layout(r);
      viewInfo->PaintWithHandler(&c);
    }
  // Without this the last state, ebsDisabled, would be forced on the buttons of all the rows
  // below.
  viewInfo->OnGetButtonState = nullptr;
  style->SetButtonStyle(btsDefault);
  style->SetGradientButtons(false);
  // Rows 6-12: each border style with its default button style, normal, hot, focused and disabled.
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 4; ++col) {
      addAll();
      style->SetEditBorderStyle(borders[row]);
      // Shadows appear only in the first column, and not in the row without a border.
      style->SetShadow(col == 0 && row > 0);
      LayoutArgs a;
      // Bounds and mouse point share the coordinates of the canvas, so the point moves along with
      // its cell.
      if (col == 1) a.Point = TPoint(5 + col * cellW + 90, 5 + (row + 6) * cellH + 10);
      a.Focused = col == 2;
      a.Enabled = col != 3;
      TRect r(5 + col * cellW, 5 + (row + 6) * cellH, 5 + col * cellW + cellW - 8, 5 + (row + 6) * cellH + 22);
      Layout(r, a);
      viewInfo->PaintWithHandler(&c);
    }
  // Row 13: stretched buttons and a button wider than its editor.
  style->SetShadow(false);
  style->SetEditBorderStyle(ebsSingle);
  addAll();
  properties->SetButtonsViewStyle(1);
  // Spans two cells, 292 pixels, so that there is free width to share out.
  Layout(TRect(5, 5 + 13 * cellH, 5 + 2 * cellW - 8, 5 + 13 * cellH + 22));
  viewInfo->PaintWithHandler(&c);
  // Back to the normal view style, so that the button of 120 keeps its width in the editor of 80
  // and is clipped.
  properties->SetButtonsViewStyle(0);
  properties->Buttons()->Clear();
  AddButton(120, false, TcxEditButtonKind::bkText)->SetCaption("A wide button");
  Layout(TRect(5 + 2 * cellW, 5 + 13 * cellH, 5 + 2 * cellW + 80, 5 + 13 * cellH + 22));
  viewInfo->PaintWithHandler(&c);
  // Row 14: in-place editors take their button style from the look: flat, standard, ultra-flat,
  // Office-2003.
  const TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  for (int col = 0; col < 4; ++col) {
    addAll();
    style->LookAndFeel()->SetKind(kinds[col]);
    LayoutArgs a;
    a.InPlace = true;
    // Lies 12 pixels inside the right edge of the editor, so each of these editors is painted hot.
    a.Point = TPoint(5 + col * cellW + cellW - 20, 5 + 14 * cellH + 10);
    viewInfo->Transparent = false;
    Layout(TRect(5 + col * cellW, 5 + 14 * cellH, 5 + col * cellW + cellW - 8, 5 + 14 * cellH + 20), a);
    viewInfo->PaintWithHandler(&c);
  }
  // No pixel is compared in this test; the picture is there to be looked at.
  s.Save("editors/edit-buttons-gallery.png");
}

}  // namespace
