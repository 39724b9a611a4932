/*
 * Drives a real group box on the test screen and checks where its caption, frame and children lie,
 * who gets the focus, and which colours end up on the screen. Most tests build a form with boxes,
 * call Pump() and only then read the view info or the pixels. The theme library, the theme access
 * and the painter registry outlast a single test. Tests that change them therefore delete their
 * form first and put the shared state back afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/StdCtrls.h"
#include "platform/win/Keys.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/choice/ChoiceFixture.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/OfficePainters.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/choice/ExtEditUtils.h"
#include "ui/choice/GroupBox.h"

namespace choicetest {
namespace {

class GroupBoxTest : public ChoiceTest {
 protected:
  // The form is both owner and parent of the box, so a test that deletes the form needs no
  // clean-up of its own for the box.
  TcxGroupBox* NewBox(TForm* Form, int Left, int Top, const String& Caption, TcxCaptionAlignment Alignment,
                      int Width = 120, int Height = 80) {
    auto* box = new TcxGroupBox(Form);
    box->SetParent(Form);
    box->SetBounds(Left, Top, Width, Height);
    box->SetCaption(Caption);
    box->SetAlignment(Alignment);
    return box;
  }
};

TEST_F(GroupBoxTest, DefaultsAndPanelStyle) {
  TForm* form = MakeForm(0, 0, 300, 200);
  auto* box = new TcxGroupBox(form);
  EXPECT_EQ(box->Width(), 185);
  EXPECT_EQ(box->TcxCustomEdit::Height(), 105);
  EXPECT_FALSE(box->TabStop());
  EXPECT_TRUE(box->ControlStyle().Contains(csAcceptsControls));
  EXPECT_FALSE(box->CanFocusOnClick());
  EXPECT_FALSE(box->AutoSizeActive());
  // Indents below 2 read back as 2: both 0 and 1 do, while 7 is kept as given.
  box->PanelStyle()->SetCaptionIndent(0);
  EXPECT_EQ(box->PanelStyle()->CaptionIndent(), 2);
  box->PanelStyle()->SetCaptionIndent(1);
  EXPECT_EQ(box->PanelStyle()->CaptionIndent(), 2);
  box->PanelStyle()->SetCaptionIndent(7);
  EXPECT_EQ(box->PanelStyle()->CaptionIndent(), 7);
  // The active style is never the hot or focused one.
  EXPECT_EQ(box->ActiveStyle(), box->Style());
  box->SetEnabled(false);
  EXPECT_EQ(box->ActiveStyle(), box->StyleDisabled());
}

TEST_F(GroupBoxTest, CaptionBandAndEmptyCaption) {
  TForm* form = MakeForm(0, 0, 400, 300);
  TcxGroupBox* box = NewBox(form, 10, 10, "Signals", alTopLeft, 185, 105);
  // Same size and font as the first box, so any difference between the two view infos comes from
  // the caption text alone.
  TcxGroupBox* empty = NewBox(form, 200, 10, "", alTopLeft, 185, 105);
  Pump();
  // The height is measured from the box's own font, so the expectations follow whatever font is in
  // use. A text height of 13, for example, puts the frame's top at 13 / 2 + 1 = 7.
  const int wg = SampleTextHeight(box->CaptionFont());
  TcxGroupBoxViewInfo* info = box->GroupBoxViewInfo();
  EXPECT_EQ(info->CaptionRect.Left, 8);
  EXPECT_EQ(info->CaptionRect.Top, 0);
  EXPECT_EQ(info->CaptionRect.Right - info->CaptionRect.Left, MeasureFontTextWidth(box->CaptionFont(), "Signals"));
  // The frame runs through the middle of the caption.
  EXPECT_EQ(info->BorderRect.Top, wg / 2 + 1);

  TcxGroupBoxViewInfo* emptyInfo = empty->GroupBoxViewInfo();
  EXPECT_EQ(emptyInfo->CaptionRect, TRect());
  EXPECT_EQ(emptyInfo->TextRect, TRect());
  // The caption side still depends on the font alone.
  EXPECT_EQ(emptyInfo->BorderRect.Top, wg / 2 + 1);

  // Children are placed below the caption.
  win::RECT client{};
  // The rectangle goes in as all zeros, so the top that comes back is purely the inset for the
  // caption. The aligned button below must land on that same value.
  box->AdjustClientRect(client);
  EXPECT_GT(client.top, wg);
  auto* child = new TButton(form);
  child->SetParent(box);
  child->SetAlign(alClient);
  Pump();
  EXPECT_EQ(child->Top(), client.top);
}

TEST_F(GroupBoxTest, CentredCaptionKeepsTheWholeFrame) {
  TForm* form = MakeForm(0, 0, 300, 200);
  TcxGroupBox* box = NewBox(form, 10, 10, "Mid", alCenterCenter, 185, 105);
  Pump();
  TcxGroupBoxViewInfo* info = box->GroupBoxViewInfo();
  const int tw = MeasureFontTextWidth(box->CaptionFont(), "Mid");
  // The caption is centred across the whole box: a text 25 wide would start at (185 - 25) / 2 =
  // 80. As it interrupts no side, the frame's top may stay near the box's edge instead of dropping
  // to half the text height.
  EXPECT_EQ(info->CaptionRect.Left, (185 - tw) / 2);
  EXPECT_LT(info->BorderRect.Top, 4);
}

TEST_F(GroupBoxTest, AcceleratorFocusesTheFirstChild) {
  TForm* form = MakeForm(0, 0, 300, 200);
  // This edit holds the focus first, so the accelerator has a place to move it away from.
  auto* outside = new TEdit(form);
  outside->SetParent(form);
  outside->SetBounds(200, 10, 80, 20);
  TcxGroupBox* box = NewBox(form, 10, 10, "&Matrix", alTopLeft, 185, 105);
  auto* inside = new TEdit(form);
  inside->SetParent(box);
  inside->SetBounds(10, 30, 80, 20);
  Pump();
  outside->SetFocus();
  Pump();
  // Alt must stay down around the whole M stroke, because the letter alone would simply be typed
  // into the focused edit.
  Key(win::VK_MENU, true);
  Key('M', true);
  Key('M', false);
  Key(win::VK_MENU, false);
  Pump();
  EXPECT_TRUE(inside->Focused());
  // A click on the frame takes no focus.
  outside->SetFocus();
  Pump();
  // The point lies inside the 185 by 105 box but clear of the inner edit, which ends at 90 across
  // and 50 down. The click therefore reaches the box itself.
  Click(box, 150, 90);
  Pump();
  EXPECT_TRUE(outside->Focused());
}

TEST_F(GroupBoxTest, NativeFrameThroughTheButtonTheme) {
  // The fake library and its openable classes have to be in place before theme access is
  // restarted, so that the restart finds them.
  testsupport::FakeThemeLibrary::Install();
  for (const char* c : {"Button", "Edit"}) testsupport::FakeThemeLibrary::OpenableClasses().insert(c);
  ThemeAccessShutdown();
  ThemeAccessStartup();
  TForm* form = MakeForm(0, 0, 300, 200);
  TcxGroupBox* box = NewBox(form, 10, 10, "Native", alTopLeft, 185, 105);
  box->Style()->LookAndFeel()->SetNativeStyle(true);
  Pump();
  EXPECT_TRUE(box->GroupBoxViewInfo()->NativeStyle);
  // The theme's group-box part fills the frame, its top moved down to the middle of the caption.
  const win::COLORREF frame = testsupport::FakeThemeLibrary::ColorOf("Button", 4, 1);
  // Row 90 is well below the caption, on the frame. Row 1 is above the lowered top of the frame,
  // so the theme's colour must be missing there.
  EXPECT_EQ(Pixel(box, 2, 90), frame);
  EXPECT_NE(Pixel(box, 2, 1), frame);
  SaveControl("groupbox-native.png", box, 2);
  // The form goes while the fake theme is still installed, and forms_ is emptied so that it keeps
  // no pointer to the deleted form. Theme access is then shut down before the library is taken
  // away, and started again for the tests that follow.
  delete form;
  forms_.clear();
  ThemeAccessShutdown();
  testsupport::FakeThemeLibrary::Uninstall();
  ThemeAccessStartup();
}

// A skin whose group-box elements are plain fills, so that where each lies shows.
struct TProbeGroupBoxSkin : TcxUltraFlatLookAndFeelPainter {
  // With a caption, the 3 above and the 3 below add up to the 6 that aligned children must clear.
  TRect GroupBoxFrameMargins(bool HasCaption, int) const override {
    return HasCaption ? TRect(4, 3, 4, 3) : TRect(2, 2, 2, 2);
  }
  // Fills the whole rectangle and ignores which borders are asked for, so a probe anywhere inside
  // the sides' area finds lime.
  void DrawGroupBoxSides(TcxCanvas* ACanvas, const TRect& R, TcxBorders, int) const override {
    ACanvas->FillRectWithColor(R, clLime);
  }
  void DrawGroupBoxCaptionBackground(TcxCanvas* ACanvas, const TRect& R, int) const override {
    ACanvas->FillRectWithColor(R, clYellow);
  }
  int GroupBoxCaptionTailLength(bool, int) const override { return 0; }
  TColor GroupBoxCaptionTextColor(bool, int) const override { return clRed; }
};

// A skinned top caption keeps its band (the two margins across it, 6) inside the client area: a
// child stands where its description places it, measured from the box's top-left.
TEST_F(GroupBoxTest, ASkinnedCaptionLeavesChildrenWhereTheirDescriptionPlacesThem) {
  // The registry is handed this object's address, so it has to outlive the registration, even when
  // an assertion leaves the test early.
  static const TProbeGroupBoxSkin skin;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("ProbeGroupBox", &skin, nullptr));
  TForm* form = MakeForm(0, 0, 300, 200);
  TcxGroupBox* box = NewBox(form, 10, 10, "Skinned", alTopLeft, 185, 105);
  auto* child = new TButton(form);
  child->SetParent(box);
  // The bounds are given while the box has no skin yet. Naming the skin on the next line must not
  // shift the child.
  child->SetBounds(8, 49, 60, 56);
  box->Style()->LookAndFeel()->SetSkinName("ProbeGroupBox");
  Pump();
  EXPECT_FALSE(box->IsNonClientCaption());
  TcxGroupBoxViewInfo* info = box->GroupBoxViewInfo();
  win::RECT client{};
  win::GetClientRect(box->Handle(), &client);
  // The client area is as high as the box, 105, so no strip at the top has been given to the
  // non-client area.
  EXPECT_EQ(client.bottom, 105);
  EXPECT_EQ(info->CaptionRect.Top, 0);
  EXPECT_EQ(info->BorderRect.Bottom, info->Bounds.Bottom);
  // The child's bottom edge meets the box's bottom edge, as 49 + 56 = 105 says.
  win::RECT boxRect{}, childRect{};
  // Both rectangles are in screen coordinates, so their difference is the child's distance from
  // the box's window edge, wherever the form stands.
  win::GetWindowRect(box->Handle(), &boxRect);
  win::GetWindowRect(child->Handle(), &childRect);
  EXPECT_EQ(childRect.top - boxRect.top, 49);
  EXPECT_EQ(childRect.bottom, boxRect.bottom);
  // Aligned children still keep clear of the caption band.
  win::RECT aligned{0, 0, box->Width(), box->Height()};
  // Unlike the empty rectangle used for the plain box, this one starts as the full box, and its
  // top must move down past the band.
  box->AdjustClientRect(aligned);
  EXPECT_GE(aligned.top, 6);
  // The window shows the caption's background above the skin's sides.
  win::POINT origin{0, 0};
  win::ClientToScreen(form->Handle(), &origin);
  // The box stands at 10, 10 in the form's client area. Offset 1 falls in the caption band, 60 in
  // the sides, and 104 is the last row of a box 105 high.
  EXPECT_EQ(ScreenPixel(origin.x + 10 + 1, origin.y + 10 + 1), ColorToRGB(clYellow));
  EXPECT_EQ(ScreenPixel(origin.x + 10 + 1, origin.y + 10 + 60), ColorToRGB(clLime));
  EXPECT_EQ(ScreenPixel(origin.x + 10 + 1, origin.y + 10 + 104), ColorToRGB(clLime));
  SaveControl("groupbox-skinned.png", box, 2);
  delete form;
  forms_.clear();
  ExtendedStylePainterRegistry()->UnregisterPainter("ProbeGroupBox");
}

// The 13 alignments, a panel, a shadowed box, a coloured one and a disabled one, in the standard,
// flat, ultra-flat and Office-2003 looks: two rows of nine per look.
TEST_F(GroupBoxTest, Gallery) {
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  const char* names[] = {"TopLeft",   "TopCenter",   "TopRight",   "BottomLeft", "BottomCenter",
                         "BottomRight", "LeftTop",   "LeftCenter", "LeftBottom", "RightTop",
                         "RightCenter", "RightBottom", "CenterCenter"};
  const int W = 104, H = 70;
  // Nine columns of 104 + 6 and a margin of 6 make 996 across; eight rows of 70 + 6 and a margin
  // make 614 down.
  TForm* form = MakeForm(0, 0, 9 * (W + 6) + 6, 8 * (H + 6) + 6);
  for (int k = 0; k < 4; ++k) {
    std::vector<TcxGroupBox*> boxes;
    // The cell follows from how many boxes this look has so far, and the vector starts empty for
    // each look. For k = 1 and i = 13 the column is 13 % 9 = 4 and the row 2 + 1 = 3, which gives
    // 446, 234.
    auto place = [&](const String& Caption, TcxCaptionAlignment Alignment) {
      const int i = static_cast<int>(boxes.size());
      TcxGroupBox* box = NewBox(form, 6 + (i % 9) * (W + 6), 6 + (k * 2 + i / 9) * (H + 6), Caption, Alignment, W, H);
      box->Style()->LookAndFeel()->SetKind(kinds[k]);
      boxes.push_back(box);
      return box;
    };
    // The index serves as both name and alignment, so the names must stay in the order of the
    // enumeration, with alCenterCenter last.
    for (int a = 0; a <= alCenterCenter; ++a) place(names[a], static_cast<TcxCaptionAlignment>(a));
    place("Panel", alTopCenter)->PanelStyle()->SetActive(true);
    place("Shadow", alTopLeft)->Style()->SetShadow(true);
    place("Sky", alTopCenter)->Style()->SetColor(clSkyBlue);
    place("Disabled", alTopLeft)->SetEnabled(false);
  }
  Pump();
  SaveScreen("groupbox-gallery.png", win::RECT{0, 0, form->Width(), form->ClientHeight()});
}

// The 13 alignments in the panel manner, natively through the test theme and with a skin: two rows
// of each, the skin's caption background yellow and its sides green.
TEST_F(GroupBoxTest, MannersGallery) {
  static const TProbeGroupBoxSkin skin;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("ProbeGroupBox", &skin, nullptr));
  testsupport::FakeThemeLibrary::Install();
  for (const char* c : {"Button", "Edit"}) testsupport::FakeThemeLibrary::OpenableClasses().insert(c);
  ThemeAccessShutdown();
  ThemeAccessStartup();
  const char* names[] = {"TopLeft",   "TopCenter",   "TopRight",   "BottomLeft", "BottomCenter",
                         "BottomRight", "LeftTop",   "LeftCenter", "LeftBottom", "RightTop",
                         "RightCenter", "RightBottom", "CenterCenter"};
  const int W = 104, H = 70;
  // Thirteen boxes per manner take one row of seven and one of six, hence seven columns and 3 * 2
  // rows.
  TForm* form = MakeForm(0, 0, 7 * (W + 6) + 6, 6 * (H + 6) + 6);
  for (int manner = 0; manner < 3; ++manner) {
    for (int a = 0; a <= alCenterCenter; ++a) {
      TcxGroupBox* box = NewBox(form, 6 + (a % 7) * (W + 6), 6 + (manner * 2 + a / 7) * (H + 6), names[a],
                                static_cast<TcxCaptionAlignment>(a), W, H);
      // Each box gets exactly one manner, which is what lets the counts below come to 13 each.
      if (manner == 0) box->PanelStyle()->SetActive(true);
      if (manner == 1) box->Style()->LookAndFeel()->SetNativeStyle(true);
      if (manner == 2) box->Style()->LookAndFeel()->SetSkinName("ProbeGroupBox");
    }
  }
  Pump();
  int native = 0, skinned = 0;
  for (int i = 0; i < form->ControlCount(); ++i) {
    // The cast holds only while the form contains nothing but group boxes; a control of another
    // class added here would break the loop.
    auto* box = static_cast<TcxGroupBox*>(form->Controls(i));
    if (box->GroupBoxViewInfo()->NativeStyle) ++native;
    // Comparing addresses shows that the name led to this very skin object, not merely to some
    // painter.
    if (box->Style()->LookAndFeel()->SkinPainter() == &skin) ++skinned;
  }
  EXPECT_EQ(native, 13);
  EXPECT_EQ(skinned, 13);
  SaveScreen("groupbox-manners.png", win::RECT{0, 0, form->Width(), form->ClientHeight()});
  delete form;
  forms_.clear();
  ThemeAccessShutdown();
  testsupport::FakeThemeLibrary::Uninstall();
  ThemeAccessStartup();
  ExtendedStylePainterRegistry()->UnregisterPainter("ProbeGroupBox");
}

}  // namespace
}  // namespace choicetest
