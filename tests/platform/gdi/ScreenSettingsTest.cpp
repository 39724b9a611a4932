// The screen's settings that tests turn: resolution, colour depth with its palette, and the count
// of live GDI objects that shows whether drawing code frees what it makes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Version.h"
#include "tests/platform/gdi/Canvas.h"

using namespace win;
using gditest::Canvas;

namespace {

// Turns the screen's process-wide settings and checks what device contexts report and paint under
// them. The fixture holds no data: the state shared by the tests lives in the platform, and
// TearDown puts it back to 32 bits and 96 pixels per inch. The palette test needs eight bits set
// first, then selects and realizes a palette before it fills with brushes that name its entries.
// The last test leaves the settings alone and compares counts of live objects before and after
// creating, selecting and deleting them.
class ScreenSettings : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a test that stops at 8 bits or 144 pixels per
  // inch does not change what later tests see.
  void TearDown() override {
    platform::SetScreenBitsPerPixel(32);
    platform::SetScreenPixelsPerInch(96);
  }
};

TEST_F(ScreenSettings, PixelsPerInchAreReportedAndCheckedOnSet) {
  Canvas c(1, 1);
  EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSX), 96);
  // The DC was made while the setting was 96, so these checks also show that the value is looked
  // up at the time of the call and not fixed when the DC is created.
  for (int ppi : {120, 144}) {
    ASSERT_TRUE(platform::SetScreenPixelsPerInch(ppi));
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSX), ppi);
    EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), ppi);
  }
  // Zero and negative values are refused. The loop ended at 144, so that is the value that has to
  // remain.
  EXPECT_FALSE(platform::SetScreenPixelsPerInch(0));
  EXPECT_FALSE(platform::SetScreenPixelsPerInch(-96));
  EXPECT_EQ(platform::ScreenPixelsPerInch(), 144) << "a refused setting changes nothing";
}

TEST_F(ScreenSettings, ColourDepthsAndThePaletteDevice) {
  Canvas c(1, 1);
  struct Case {
    int bits;
    int sizePalette, numColors, reserved;
    bool palette;
  };
  // Only the 8-bit case is a palette device: 256 entries, of which 20 are reserved. The deeper
  // ones report no palette and -1 colours. The 32-bit case comes last because the check after the
  // loop counts on it.
  for (Case k : {Case{8, 256, 20, 20, true}, Case{16, 0, -1, 0, false}, Case{32, 0, -1, 0, false}}) {
    ASSERT_TRUE(platform::SetScreenBitsPerPixel(k.bits));
    EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), k.bits);
    EXPECT_EQ(GetDeviceCaps(c.dc, SIZEPALETTE), k.sizePalette) << k.bits;
    EXPECT_EQ(GetDeviceCaps(c.dc, NUMCOLORS), k.numColors) << k.bits;
    EXPECT_EQ(GetDeviceCaps(c.dc, NUMRESERVED), k.reserved) << k.bits;
    EXPECT_EQ((GetDeviceCaps(c.dc, RASTERCAPS) & RC_PALETTE) != 0, k.palette) << k.bits;
  }
  // A depth of 12 is refused and leaves the 32 of the last case in force.
  EXPECT_FALSE(platform::SetScreenBitsPerPixel(12));
  EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), 32);
}

// Three entries: the one a brush names, one close to a palette-relative colour, and black.
HPALETTE ThreeColours() {
  // LOGPALETTE already contains one entry, so room for two more makes three. The caller owns the
  // returned palette and has to delete it.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = {0, 0, 0, 0};
  lp->palPalEntry[1] = {200, 100, 50, 0};
  lp->palPalEntry[2] = {10, 20, 250, 0};
  return CreatePalette(lp);
}

TEST_F(ScreenSettings, AtEightBitsPaletteBrushesPaintTheSelectedPalettesColours) {
  ASSERT_TRUE(platform::SetScreenBitsPerPixel(8));
  Canvas c(3, 1);
  HPALETTE pal = ThreeColours();
  HPALETTE old = SelectPalette(c.dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(c.dc), 3u) << "each entry mapped into the system palette";
  HBRUSH index = CreateSolidBrush(PALETTEINDEX(1));
  // Entry 2, (10, 20, 250), differs from this colour by 10 in each channel. Black is 240 away in
  // blue and entry 1 is 200 away in red, so entry 2 is the nearest.
  HBRUSH relative = CreateSolidBrush(PALETTERGB(0, 30, 240));
  RECT first{0, 0, 1, 1}, second{1, 0, 2, 1};
  FillRect(c.dc, &first, index);
  FillRect(c.dc, &second, relative);
  EXPECT_EQ(c.At(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(c.At(1, 0), RGB(10, 20, 250)) << "a palette-relative colour takes the nearest entry";
  EXPECT_EQ(c.At(2, 0), RGB(255, 255, 255));
  EXPECT_TRUE(UpdateColors(c.dc));
  EXPECT_EQ(c.At(0, 0), RGB(200, 100, 50)) << "updating the colours keeps what is drawn";
  EXPECT_FALSE(UpdateColors(nullptr));

  // Without that palette an index names an entry of the default one, and the default palette
  // has nothing to map.
  SelectPalette(c.dc, old, FALSE);
  // Selecting the old palette also releases pal, so that DeleteObject below can free it. The brush
  // stays the same, yet its index 1 now gives (128, 0, 0) and not (200, 100, 50): the index is
  // resolved at the time of the fill.
  EXPECT_EQ(RealizePalette(c.dc), 0u);
  FillRect(c.dc, &first, index);
  EXPECT_EQ(c.At(0, 0), RGB(128, 0, 0));
  DeleteObject(index);
  DeleteObject(relative);
  DeleteObject(pal);
}

TEST_F(ScreenSettings, GuiResourcesCountTheLiveObjectsOfTheProcess) {
  HANDLE self = GetCurrentProcess();
  // Other objects may already be alive in the process, so the checks compare with this starting
  // count and not with fixed numbers.
  DWORD before = GetGuiResources(self, GR_GDIOBJECTS);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before + 1);
  GetStockObject(BLACK_BRUSH);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before + 1) << "stock objects are not the process's";
  {
    Canvas c(2, 2);  // a DC and its bitmap
    EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before + 3);
    SelectObject(c.dc, pen);
    // The count stays at before + 3: pen, DC and bitmap. Selecting the stock pen two lines down
    // releases the deleted pen, and the end of the block releases the canvas's two objects, which
    // brings the count back to before.
    DeleteObject(pen);
    EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before + 3) << "a selected pen lives until deselected";
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
  }
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before);
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before + 1);
  DeleteObject(rgn);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before);

  // Cleared first, so that the error code read below must come from the call. User objects are not
  // counted here: the call returns 0 with an error, as it does for a null process handle.
  SetLastError(0);
  EXPECT_EQ(GetGuiResources(self, GR_USEROBJECTS), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
