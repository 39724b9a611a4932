/*
 * Checks the common painter code through TTestPainter on a control without a window, and the
 * painters factory and the image list on their own. The control and the painter refer to each
 * other: the layout asks the painter for sizes, and the painter reads tabs, font and images from
 * the control. Most painter tests set up tabs, run Relayout so that the tab rectangles are
 * current, and then read the rectangles the painter calculated or the pixels it left in the
 * control's bitmap. The factory is shared by the whole program, so its test unregisters whatever
 * it registered.
 */
#include <gtest/gtest.h>

#include "tests/ui/pages/FakeTabControl.h"
#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/pages/TestPainter.h"
#include "ui/foundation/core/Core.h"

namespace {

class Painter : public ::testing::Test {
 protected:
  // Measured widths depend on the font, so it is set before any tab is added. A negative height
  // asks for the height of the characters rather than of the whole line cell, as in GDI.
  void SetUp() override {
    control.ControlFont.SetName("DejaVu Sans");
    control.ControlFont.SetHeight(-12);
    // From here on TTestPainter answers the layout, while control.Painter still supplies the size
    // and the tab position.
    control.PainterInUse = &painter;
  }
  int TextWidth(const String& Text) { return control.Canvas()->MeasureTextWidth(Text); }

  TFakeTabControl control;
  // Declared after the control whose address it takes, so it is also destroyed before it.
  TTestPainter painter{&control};
};

TEST_F(Painter, CaptionLayout) {
  control.AddTabs({200, 40, 200});
  control.TabList.Tab(0)->SetCaption("200 Short");
  control.TabList.Tab(1)->SetCaption("40 A much longer caption");
  control.TabList.Tab(2)->SetCaption("&Wide");
  // The text rectangles are calculated from the tab rectangles, which have to match the new
  // captions first.
  control.Relayout();

  // A fitting caption is centred between the paddings, across between the offsets.
  painter.CalculateTabImageAndTextRects(0);
  int w = TextWidth("200 Short");
  // 200 less a padding of 6 on each side leaves 188. A text 60 wide would start at 6 + 64 = 70.
  EXPECT_EQ(painter.Text.Left, 6 + (188 - w) / 2);
  EXPECT_EQ(painter.Text.Right - painter.Text.Left, w);
  EXPECT_GE(painter.Text.Top, 2);
  EXPECT_TRUE(painter.Image == TRect());

  // Too long: the caption loses its end to an ellipsis and keeps within the tab.
  painter.CalculateTabImageAndTextRects(1);
  TRect tab = control.TabList.Tab(1)->FullRect();
  EXPECT_GT(painter.Text.Right - painter.Text.Left, 0);
  // An offset of 2 on each side leaves at most 36 of the 40 pixels.
  EXPECT_LE(painter.Text.Right - painter.Text.Left, 40 - 4);
  EXPECT_GE(painter.Text.Left, tab.Left);
  EXPECT_LE(painter.Text.Right, tab.Right);
}

TEST_F(Painter, AcceleratorAndEllipsisAloneShowNothing) {
  // Room (within the indents of 2) for "..." and not for "W...": the shortened caption would read
  // "&...", so no text is shown; "Wxyz" in the same tab still shows its ellipsis.
  painter.OtherWidth = TextWidth("...") + 1 + 4;
  control.TabList.Add("&Wxyz");
  control.TabList.Add("..xyz");
  control.Relayout();
  painter.CalculateTabImageAndTextRects(0);
  EXPECT_EQ(painter.Text, TRect());
  painter.CalculateTabImageAndTextRects(1);
  // This caption has no accelerator mark in front, so the same narrow tab still gets a text
  // rectangle.
  EXPECT_GT(painter.Text.Right - painter.Text.Left, 0);
}

TEST_F(Painter, ImageOnlyTabIsCentred) {
  TCustomImageList list(nullptr, 16, 16);
  TBitmap picture;
  picture.SetSize(16, 16);
  list.Add(&picture, nullptr);
  control.Images.SetBaseImageList(&list);
  painter.OtherWidth = 60;
  control.AddTabs({60});
  control.TabList.Tab(0)->SetCaption("");
  control.TabList.Tab(0)->SetImageIndex(0);
  control.Relayout();
  painter.CalculateTabImageAndTextRects(0);
  // Along: 3 + (60 - 6 - 16) / 2; across: 2 + (20 - 4 - 16) / 2.
  EXPECT_EQ(painter.Image, TRect(22, 2, 38, 18));
  EXPECT_EQ(painter.Text, TRect());
  // The list is local and dies before the fixture's control, so it is detached first.
  control.Images.SetBaseImageList(nullptr);
}

TEST_F(Painter, PolylineEndsWithItsLastPixel) {
  TcxCanvas* canvas = control.Canvas();
  const TPoint points[] = {{1, 1}, {5, 1}, {5, 4}};
  // A GDI line leaves out its end point. The helper has to colour (5, 4) all the same, and nothing
  // below or beside it.
  painter.DrawPolyline(points, 3, canvas, clRed);
  TCanvas* c = canvas->Canvas();
  EXPECT_EQ(c->Pixels(5, 1), clRed);
  EXPECT_EQ(c->Pixels(5, 4), clRed);
  EXPECT_EQ(c->Pixels(5, 5), clWhite);
  EXPECT_EQ(c->Pixels(6, 4), clWhite);
}

TEST_F(Painter, TabRowsExtentsForEachPosition) {
  control.AddTabs({50, 50});
  // The extents are given as seen from the tabs, so the row's 20 pixels stand in Top for all four
  // positions. Only the page rectangle moves: at the bottom it ends at 200 - 20 = 180, at the
  // right at 300 - 20 = 280.
  struct {
    TcxTabPosition Position;
    TRect Extents, PageClient;
  } cases[] = {
      {tpTop, TRect(0, 20, 0, 0), TRect(0, 20, 300, 200)},
      {tpBottom, TRect(0, 20, 0, 0), TRect(0, 0, 300, 180)},
      {tpLeft, TRect(0, 20, 0, 0), TRect(20, 0, 300, 200)},
      {tpRight, TRect(0, 20, 0, 0), TRect(0, 0, 280, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Position));
    control.SetPosition(c.Position);
    EXPECT_EQ(painter.TabRowsExtents(), c.Extents);
    EXPECT_EQ(painter.PageClientBounds(), c.PageClient);
  }
  // Hidden tabs take no room. The painter reads this flag directly, so no new layout is needed.
  control.FHideTabs = true;
  EXPECT_EQ(painter.TabRowsExtents(), TRect());
}

// Keeps the control's surface as a screenshot and counts the pixels of a colour.
int SaveAndCount(TBitmap& Surface, const std::string& FileName, TColor Colour) {
  // Painting leaves the tab contents out of the clip, and a pixel outside it reads as no colour.
  win::SelectClipRgn(Surface.Canvas()->Handle(), nullptr);
  std::vector<std::uint32_t> pixels;
  int count = 0;
  // A system colour such as clBtnShadow is an index and not a colour, so it is resolved before it
  // is compared with pixels.
  TColor rgb = static_cast<TColor>(ColorToRGB(Colour));
  for (int y = 0; y < Surface.Height(); ++y)
    for (int x = 0; x < Surface.Width(); ++x) {
      TColor c = Surface.Canvas()->Pixels(x, y);
      if (c == rgb) ++count;
      // TColor keeps red in its lowest byte and the picture wants it in bits 16 to 23, so red and
      // blue change places: 0x0000FF becomes 0xFF0000.
      pixels.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
  platform::WritePng(testsupport::ArtifactPath(FileName), pixels.data(), Surface.Width(), Surface.Height(),
                     Surface.Width());
  return count;
}

TEST_F(Painter, PaintsCaptionsStraightTurnedAndEmbossed) {
  // Set before anything asks for the canvas, because the bitmap keeps the size of its first use.
  control.Painter.Height = 120;
  control.AddTabs({90, 90, 90});
  control.TabList.Tab(0)->SetCaption("90 Enabled");
  control.TabList.Tab(1)->SetCaption("90 &Disabled");
  control.TabList.Tab(1)->SetEnabled(false);
  control.TabList.Tab(2)->SetCaption("90 Turned");
  control.Relayout();
  painter.PaintControl();
  EXPECT_GT(SaveAndCount(control.Surface, "pages/tab-captions-top.png", clBtnShadow), 0);

  // Disabled text: highlight one pixel right and down, shadow in place.
  TRect text;
  win::SelectClipRgn(control.Surface.Canvas()->Handle(), nullptr);
  painter.CalculateTabImageAndTextRects(1);
  text = painter.Text;
  int highlight = 0, shadow = 0;
  // One pixel more to the right and below takes in the shifted highlight copy.
  for (int y = text.Top; y < text.Bottom + 1; ++y)
    for (int x = text.Left; x < text.Right + 1; ++x) {
      TColor c = control.Surface.Canvas()->Pixels(x, y);
      highlight += c == static_cast<TColor>(ColorToRGB(clBtnHighlight));
      shadow += c == static_cast<TColor>(ColorToRGB(clBtnShadow));
    }
  EXPECT_GT(highlight, 10);
  EXPECT_GT(shadow, 10);

  // The vertical case needs a control of its own, as the first one already has a bitmap of another
  // size.
  TFakeTabControl left;
  TTestPainter leftPainter{&left};
  left.PainterInUse = &leftPainter;
  left.ControlFont.SetName("DejaVu Sans");
  left.Painter.Position = tpLeft;
  left.Painter.Height = 200;
  left.Painter.Width = 120;
  left.AddTabs({90, 90});
  left.TabList.Tab(0)->SetCaption("90 Bottom up");
  left.TabList.Tab(1)->SetCaption("90 Second");
  left.Relayout();
  leftPainter.PaintControl();
  EXPECT_GT(SaveAndCount(left.Surface, "pages/tab-captions-left.png", clBlack), 20);
}

TEST(PainterGeometry, TurningRectanglesAndPoints) {
  // Four different numbers show where each side goes. For tpLeft the result reads top, right,
  // bottom, left of the original, so a turned rectangle may well have Left greater than Right.
  const TRect r(1, 2, 3, 4);
  struct {
    TcxTabPosition Position;
    TRect Turned;
  } cases[] = {{tpTop, TRect(1, 2, 3, 4)}, {tpBottom, TRect(3, 4, 1, 2)}, {tpLeft, TRect(2, 3, 4, 1)},
               {tpRight, TRect(4, 1, 2, 3)}};
  for (const auto& c : cases) {
    EXPECT_EQ(RotateRectForTabPosition(r, c.Position), c.Turned);
    // Turning back must restore the original for each position, which keeps the two functions
    // inverse to each other.
    EXPECT_EQ(RotateRectBackForTabPosition(c.Turned, c.Position), r);
  }
  const TRect box(10, 10, 20, 30);
  // Mode 1 mirrors top to bottom within the box: y = 11 is one below the top, so it becomes one
  // above the last row 29, which is 28. x stays.
  EXPECT_EQ(TcxPCCustomPainter::TransformPoint(box, TPoint(12, 11), 1), TPoint(12, 28));
  EXPECT_EQ(TcxPCCustomPainter::TransformPoint(box, TPoint(12, 11), 2), TPoint(1, 27));
  EXPECT_EQ(TcxPCCustomPainter::TransformPoint(box, TPoint(12, 11), 3), TPoint(28, 27));
  EXPECT_EQ(TcxPCCustomPainter::TransformPoint(box, TPoint(12, 11), 0), TPoint(12, 11));
}

// Test styles: ID, default for every look-and-feel, suiting the native style.
struct TStyleClass : TcxPCPainterClassInfo {
  TStyleClass(int AID, bool ADefault, bool ASuits) : ID(AID), Default(ADefault), Suits(ASuits) {}
  int ID;
  bool Default, Suits;
  TcxPCStyleID StyleID() const override { return ID; }
  bool IsDefaultForLookAndFeel(TcxLookAndFeel*) const override { return Default; }
  bool SuitsNativeStyle(TcxLookAndFeel*) const override { return Suits; }
  std::unique_ptr<TcxPCCustomPainter> CreatePainter(IcxPCPainterControl* Control) const override {
    return std::make_unique<TTestPainter>(Control);
  }
};

TEST(PaintersFactory, ChoosesStylesByRegistrationOrder) {
  // Both errors are checked first, while no style is registered; the first of them is raised only
  // for an empty factory.
  EXPECT_EQ(ErrorOf([] { TcxPCPaintersFactory::GetDefaultStyleID(nullptr); }),
            "TcxPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  EXPECT_EQ(ErrorOf([] { TcxPCPaintersFactory::GetPainterInstance(nullptr, nullptr); }),
            "TcxPCPaintersFactory.GetPainterInstance: PCPainterClass is nil");

  TStyleClass first(1, false, false), suits(2, false, true), suitsToo(3, false, true), byDefault(4, true, false),
      byDefaultToo(5, true, false);
  // Among several matches the style registered last wins: 3 over 2 in the second case, and 5 over
  // 4 for the look-and-feel in the third. With no match the look-and-feel gets -1, and the default
  // falls back to the only style there is.
  struct {
    std::vector<TStyleClass*> Registered;
    int ForLookAndFeel, Default;
  } cases[] = {
      {{&first}, -1, 1},
      {{&first, &suits, &suitsToo}, -1, 3},
      {{&first, &byDefault, &suits, &byDefaultToo}, 5, 2},
  };
  for (const auto& c : cases) {
    for (TStyleClass* style : c.Registered) TcxPCPaintersFactory::RegisterPainterClass(style);
    // Registering the first style again must change neither the count nor the order.
    TcxPCPaintersFactory::RegisterPainterClass(c.Registered.front());  // no duplicates
    EXPECT_EQ(TcxPCPaintersFactory::PainterClassCount(), static_cast<int>(c.Registered.size()));
    EXPECT_EQ(TcxPCPaintersFactory::StyleIDForLookAndFeel(nullptr), c.ForLookAndFeel);
    EXPECT_EQ(TcxPCPaintersFactory::GetDefaultStyleID(nullptr), c.Default);
    EXPECT_EQ(TcxPCPaintersFactory::PainterClassByStyleID(99), nullptr);
    EXPECT_EQ(TcxPCPaintersFactory::PainterClassByStyleID(1), &first);
    for (TStyleClass* style : c.Registered) TcxPCPaintersFactory::UnregisterPainterClass(style);
    // The shared instance goes away with its last class, so the next case starts with an empty
    // factory.
    EXPECT_EQ(TcxPCPaintersFactory::Instance(), nullptr);
  }
}

TEST(PCImageList, DrawErrorsAndRotatedSize) {
  TcxPCImageList images;
  TBitmap target;
  target.SetSize(40, 40);
  EXPECT_EQ(ErrorOf([&] { images.Draw(target.Canvas(), 0, 0, 0, true, clWhite); }),
            "TcxPCImageList.Draw: BaseImages is not assigned");
  // Width and height differ, so that a quarter turn shows in the reported size.
  TCustomImageList list(nullptr, 16, 12);
  TBitmap picture;
  picture.SetSize(16, 12);
  for (int i = 0; i < 4; ++i) list.Add(&picture, nullptr);
  int changes = 0;
  images.OnChange = [&] { ++changes; };
  images.SetBaseImageList(&list);
  // Four images make 0 to 3 the valid indices, and the message names both the bad index and that
  // range.
  EXPECT_EQ(ErrorOf([&] { images.Draw(target.Canvas(), 0, 0, 7, true, clWhite); }),
            "TcxPCImageList.Draw: Index (7) must be between 0 and 3");
  EXPECT_EQ(images.RotatedImageSize(), TSize(16, 12));
  images.SetImageRotationAngle(rcTurnLeft);
  EXPECT_EQ(images.RotatedImageSize(), TSize(12, 16));
  images.Draw(target.Canvas(), 0, 0, 3, true, clWhite);
  // One change for the new list and one for the new angle; neither the failed draw nor the good
  // one counts.
  EXPECT_EQ(changes, 2);
}

TEST(PCImageList, ForgetsAListThatIsFreed) {
  TcxPCImageList images;
  // Allocated by hand so that it can be freed while the image list still refers to it.
  auto* list = new TCustomImageList(nullptr, 16, 16);
  images.SetBaseImageList(list);
  delete list;
  EXPECT_EQ(images.BaseImageList(), nullptr);
  // With its list gone the size falls back to zero instead of being read from the freed object.
  EXPECT_EQ(images.ImageSize(), TSize());
}

}  // namespace
