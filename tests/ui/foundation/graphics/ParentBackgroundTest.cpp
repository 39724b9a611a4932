/*
 * Checks which pixels appear when a control asks for the background that lies behind it. The
 * fixture stacks three overlapping boxes on a striped panel, and the tests paint the background of
 * the middle box onto an off-screen surface. Each expected colour follows from the bounds given in
 * SetUp, because the stripes turn a horizontal offset into a colour. The last test sends the
 * request through the theme layer and uses a fake theme library to tell which side did the
 * painting.
 */
#include <gtest/gtest.h>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/support/FakeThemeLibrary.h"
#include "tests/ui/foundation/Surface.h"
#include "ui/foundation/graphics/ParentBackground.h"
#include "ui/foundation/themes/ThemeManager.h"
#include "ui/foundation/themes/ThemeParentBackground.h"

namespace {

using surfacetest::Surface;

// Vertical stripes four pixels wide, yellow then blue.
class TStripedPanel : public TCustomControl {
  VW_CLASS(TStripedPanel, TCustomControl)
 public:
  using TCustomControl::TCustomControl;

 protected:
  // Column x lies in stripe x / 4; even stripes are yellow and odd ones blue. Panel x 106 is in
  // stripe 26, yellow, and x 110 in stripe 27, blue.
  void Paint() override {
    const win::RECT r = ClientRect();
    for (int x = 0; x < r.right; x += 4) {
      Canvas()->Brush()->SetColor((x / 4) % 2 ? clBlue : clYellow);
      Canvas()->FillRect(Rect(x, 0, x + 4, r.bottom));
    }
  }
};

class TSolidBox : public TCustomControl {
  VW_CLASS(TSolidBox, TCustomControl)
 public:
  TSolidBox(TComponent* AOwner, TColor Colour, bool Sunken) : TCustomControl(AOwner), FSunken(Sunken) {
    SetColor(Colour);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // The client edge takes two pixels from each side, so a 60 by 40 box keeps a client area of 56
    // by 36.
    if (FSunken) Params.ExStyle |= win::WS_EX_CLIENTEDGE;
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }

 private:
  bool FSunken;
};

class ParentBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallDisplay(platform::CreateHeadlessDisplay(640, 480));
    InitializeForms();
    Application->Initialize();
    form = new TForm(Application, 0);
    form->SetBounds(10, 10, 300, 200);
    panel = new TStripedPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 200, 100);
    // New windows join their siblings at the bottom: the one made first lies on top.
    above = new TSolidBox(form, clRed, false);
    above->SetParent(panel);
    above->SetBounds(120, 40, 60, 50);
    // Asking for the handle creates the window at once, so the stacking follows the order of these
    // blocks.
    above->Handle();
    control = new TSolidBox(form, clBlack, false);
    control->SetParent(panel);
    control->SetBounds(50, 20, 100, 60);
    control->Handle();
    beneath = new TSolidBox(form, clLime, true);
    beneath->SetParent(panel);
    // Seen from the control at (50, 20), this box covers x from -20 to 40 and y from -10 to 30, so
    // only its lower right part lies behind the control.
    beneath->SetBounds(30, 10, 60, 40);
    beneath->Handle();
    form->Show();
  }
  void TearDown() override {
    // The forms go while their display still exists. The form belongs to Application and the
    // controls to the form, so the test deletes none of them.
    FinalizeForms();
    platform::ResetDisplay();
  }

  TForm* form = nullptr;
  TStripedPanel* panel = nullptr;
  TSolidBox *above = nullptr, *control = nullptr, *beneath = nullptr;
};

TEST_F(ParentBackgroundTest, ParentAndTheSiblingBeneathShowThrough) {
  // The colours below depend on this stacking, so it is confirmed first.
  ASSERT_EQ(win::GetWindow(above->Handle(), win::GW_HWNDNEXT), control->Handle());
  ASSERT_EQ(win::GetWindow(control->Handle(), win::GW_HWNDNEXT), beneath->Handle());
  Surface s(100, 60, clWhite);
  TcxCanvas canvas(s.Canvas());
  PaintParentBackground(control, &canvas, TRect(0, 0, 100, 60), true);
  s.Save("parent-background.png");

  // Parent (110, 25) and, under the sibling above, (140, 70): the stripes.
  EXPECT_EQ(s.At(60, 5), ColorToRGB(clBlue));
  EXPECT_EQ(s.At(56, 5), ColorToRGB(clYellow));
  // The red box covers this point on the panel. Blue, from stripe 140 / 4 = 35, shows that
  // siblings lying above are left out.
  EXPECT_EQ(s.At(90, 50), ColorToRGB(clBlue));
  // The sibling beneath: its client area, then its sunken edge on the right and at the bottom.
  EXPECT_EQ(s.At(0, 0), ColorToRGB(clLime));
  // The sibling ends at x 40 and y 30 in control coordinates. Less the two edge pixels, (37, 27)
  // is its last client pixel.
  EXPECT_EQ(s.At(37, 27), ColorToRGB(clLime));
  EXPECT_EQ(s.At(38, 10), ColorToRGB(cl3DLight));
  EXPECT_EQ(s.At(39, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(s.At(10, 29), ColorToRGB(clBtnHighlight));
  // One pixel past the sibling the panel shows again: 90 / 4 is 22, an even stripe, so yellow.
  EXPECT_EQ(s.At(40, 10), ColorToRGB((40 + 50) / 4 % 2 ? clBlue : clYellow));
  EXPECT_FALSE(panel->ControlState().Contains(csPaintCopy));

  // Without siblings the parent alone.
  Surface plain(100, 60, clWhite);
  TcxCanvas plainCanvas(plain.Canvas());
  PaintParentBackground(control, &plainCanvas, TRect(0, 0, 100, 60));
  // Stripe 50 / 4 = 12 is yellow. With siblings the same pixel was lime.
  EXPECT_EQ(plain.At(0, 0), ColorToRGB(clYellow));  // parent x 50
}

TEST_F(ParentBackgroundTest, OnlyTheAskedAreaAndNothingWithoutAParent) {
  Surface s(100, 60, clWhite);
  TcxCanvas canvas(s.Canvas());
  PaintParentBackground(control, &canvas, TRect(10, 10, 20, 20), true);
  EXPECT_EQ(s.At(9, 9), ColorToRGB(clWhite));
  EXPECT_EQ(s.At(10, 10), ColorToRGB(clLime));
  // The right and bottom bounds are exclusive. The lime sibling reaches this far too, so only the
  // requested rectangle keeps the pixel white.
  EXPECT_EQ(s.At(20, 20), ColorToRGB(clWhite));

  // The form owns this box and frees it, but no parent is set, so there is no background to fetch.
  auto* orphan = new TSolidBox(form, clBlack, false);
  Surface untouched(20, 20, clWhite);
  TcxCanvas c(untouched.Canvas());
  PaintParentBackground(orphan, &c, TRect(0, 0, 20, 20), true);
  EXPECT_EQ(untouched.CountOf(clWhite), 400);

  // Shifted: the canvas's (0, 0) shows the control's (5, 0).
  Surface shifted(10, 10, clWhite);
  TcxCanvas sc(shifted.Canvas());
  // The control's pixel (40, 30) lands on the canvas at (0, 0). That is panel x 50 + 40 = 90,
  // stripe 22, yellow.
  PaintParentBackgroundShifted(control, &sc, TRect(0, 0, 100, 60), TPoint(40, 30), false);
  EXPECT_EQ(shifted.At(0, 0), ColorToRGB((90 / 4) % 2 ? clBlue : clYellow));
  TPoint origin;
  // An origin left behind would displace whatever is drawn on this canvas next.
  sc.ReadWindowOrigin(origin);
  EXPECT_EQ(origin, TPoint());
}

// The theme draws the parent's background unless the parent is double-buffered or there is no
// theme library: then the parent paints its own copy.
TEST_F(ParentBackgroundTest, ThemeParentBackgroundLeavesDoubleBufferedParentsToThemselves) {
  using testsupport::FakeThemeLibrary;
  // A fresh white surface for each call keeps the results apart: yellow means the panel painted
  // itself, white that nothing was drawn.
  auto paint = [&] {
    Surface s(100, 60, clWhite);
    DrawThemeParentBackgroundToCanvas(control, s.Canvas(), TRect(0, 0, 100, 60));
    return s.At(0, 0);
  };
  EXPECT_EQ(paint(), ColorToRGB(clYellow)) << "no theme library";
  FakeThemeLibrary::Install();
  // The theme layer is restarted after the fake is installed so that it picks up the fake library.
  ThemeAccessShutdown();
  ThemeAccessStartup();
  EXPECT_EQ(paint(), ColorToRGB(clWhite)) << "the theme draws (the test library draws nothing)";
  EXPECT_EQ(FakeThemeLibrary::CountOf("DrawThemeParentBackground"), 1);
  panel->SetDoubleBuffered(true);
  EXPECT_EQ(paint(), ColorToRGB(clYellow));
  // The count stays at 1, so the yellow pixel came from the panel and not from a second library
  // call.
  EXPECT_EQ(FakeThemeLibrary::CountOf("DrawThemeParentBackground"), 1);
  ThemeAccessShutdown();
  FakeThemeLibrary::Uninstall();
}

}  // namespace
