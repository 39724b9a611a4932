/*
 * Starts and stops the GDI+ binding and the PNG unit around each test, and moves pixels between
 * bitmaps, pictures and plain 32-bit vectors. SetUp notes the live objects, allocations and
 * start-ups before the units start, and TearDown compares them once the units are down.
 * RestartUnits leaves these baselines alone, so a leak across a restart still shows.
 */
#include "tests/ui/foundation/gdiplus/GdiPlusFixture.h"

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/win/Startup.h"
#include "ui/foundation/graphics/BitmapPixels.h"

namespace gpfixture {

void GdiPlusUnitTest::SetUp() {
  platform::StartPlatform();
  platform::RegisterGdiPlusModule();
  objects_ = platform::gdiplus::LiveObjects();
  allocations_ = platform::gdiplus::LiveAllocations();
  startups_ = platform::gdiplus::StartupCount();
  GdiPlusUnitStartup();
  PNGImageUnitStartup();
}

void GdiPlusUnitTest::TearDown() {
  // The units go down in the reverse of their start-up order, PNG first.
  PNGImageUnitShutdown();
  GdiPlusUnitShutdown();
  platform::gdiplus::InjectedFaults() = {};
  platform::SetScreenBitsPerPixel(32);
  EXPECT_EQ(platform::gdiplus::LiveObjects(), objects_) << "a GDI+ object was left behind";
  EXPECT_EQ(platform::gdiplus::LiveAllocations(), allocations_) << "a GDI+ wrapper was left behind";
  EXPECT_EQ(platform::gdiplus::StartupCount(), startups_) << "GDI+ was left running";
}

void GdiPlusUnitTest::RestartUnits() {
  PNGImageUnitShutdown();
  GdiPlusUnitShutdown();
  GdiPlusUnitStartup();
  PNGImageUnitStartup();
}

// The caller owns the returned bitmap.
TBitmap* NewBitmap32(int Width, int Height, const std::vector<std::uint32_t>& Pixels) {
  auto* b = new TBitmap();
  b->SetPixelFormat(pf32bit);
  b->SetSize(Width, Height);
  TRGBColors colors(Pixels.size());
  std::memcpy(static_cast<void*>(colors.data()), Pixels.data(), Pixels.size() * 4);
  StoreBitmapColors(b->Handle(), colors, true);
  return b;
}

std::vector<std::uint32_t> PixelsOf(TBitmap* Bitmap) {
  TRGBColors colors;
  GetBitmapColors(Bitmap->Handle(), colors, true);
  std::vector<std::uint32_t> out(colors.size());
  std::memcpy(out.data(), colors.data(), colors.size() * 4);
  return out;
}

std::vector<std::uint32_t> PixelsOf(TdxPNGImage* Picture) {
  // A picture without an image gives an empty vector.
  if (!Picture->Image()) return {};
  TRGBColors colors;
  Picture->Image()->CopyPixels(colors);
  std::vector<std::uint32_t> out(colors.size());
  std::memcpy(out.data(), colors.data(), colors.size() * 4);
  return out;
}

}  // namespace gpfixture
