// The GDI+ binding: loading on first use, missing pieces, start-up and its hook, the units
// loader, the wrappers' memory, errors, colours and encoders.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/Picture.h"
#include "platform/classes/Streams.h"
#include "tests/ui/foundation/gdiplus/GdiPlusFixture.h"
#include "ui/foundation/gdiplus/GPGraphics.h"

namespace {

using gpfixture::GdiPlusUnitTest;

// TColor keeps red in its lowest byte while ARGB keeps blue there, so the conversion swaps the two
// and puts the alpha on top. 0x00123456 with alpha 0 becomes 0x00563412: the colour bytes survive
// a zero alpha. clNone gives 0 even though alpha 255 is passed, and clBtnFace is resolved to its
// system colour first.
TEST(GdiPlusApi, ColoursBecomeArgbWithTheirAlpha) {
  struct Case {
    TColor colour;
    win::BYTE alpha;
    win::ARGB argb;
  };
  for (Case c : {Case{clRed, 128, 0x80FF0000}, Case{clNone, 255, 0}, Case{clBtnFace, 255, 0xFFD4D0C8},
                 Case{static_cast<TColor>(0x00123456), 0, 0x00563412}})
    EXPECT_EQ(ColorToGPColor(c.colour, c.alpha), c.argb) << std::hex << c.colour;
}

TEST(GdiPlusApi, FailingStatusesRaiseWithTheirCode) {
  EXPECT_EQ(CheckGdipStatus(win::Ok), win::Ok);
  try {
    CheckGdipStatus(win::Win32Error);
    FAIL() << "no exception";
  } catch (const EdxGdipException& e) {
    EXPECT_EQ(e.Message(), "Invalid operation in GDI+ (Code: 7)");
    EXPECT_EQ(e.Status, win::Win32Error);
  }
  try {
    CheckGdipSuccess(false);
    FAIL() << "no exception";
  } catch (const EdxException& e) {
    // The dynamic_cast to a reference throws std::bad_cast if the exception is another
    // EdxException, so the test also fails on the wrong type. A plain false carries no status of
    // its own and is reported as InvalidParameter.
    EXPECT_EQ(dynamic_cast<const EdxGdipException&>(e).Status, win::InvalidParameter);
  }
  EXPECT_NO_THROW(CheckGdipSuccess(true));
}

// The units loader keeps its own order: record what runs.
std::vector<std::string> g_ran;
void InitA() { g_ran.push_back("init A"); }
void FinalA() { g_ran.push_back("final A"); }
void FinalB() { g_ran.push_back("final B"); }
void NeverAdded() { g_ran.push_back("never"); }

// AddUnitProcs runs an initializer on the spot and keeps the finalizer for later. Either pointer
// may be null, and removing a procedure that was never added does nothing.
TEST(GdiPlusApi, TheUnitsLoaderRunsInitializersAtOnceAndFinalizersOnceLastFirst) {
  g_ran.clear();
  {
    TdxUnitsLoader loader;
    loader.AddUnitProcs(InitA, FinalA);
    EXPECT_EQ(g_ran, std::vector<std::string>{"init A"});
    loader.AddUnitProcs(nullptr, FinalB);
    loader.AddUnitProcs(nullptr, nullptr);
    loader.RemoveUnitProc(NeverAdded);
    EXPECT_EQ(g_ran.size(), 1u);
  }  // the loader's end runs what is left
  EXPECT_EQ(g_ran, (std::vector<std::string>{"init A", "final B", "final A"}));

  g_ran.clear();
  TdxUnitsLoader loader;
  loader.AddUnitProcs(InitA, FinalA);
  loader.AddUnitProcs(nullptr, FinalB);
  // RemoveUnitProc runs the finalizer as it takes it out. Left in the list, A would run after B,
  // since the last added goes first; finding "final A" before "final B" shows that it ran here.
  // The second removal finds nothing, and so does the second RunFinalizers.
  loader.RemoveUnitProc(FinalA);
  loader.RemoveUnitProc(FinalA);
  loader.RunFinalizers();
  loader.RunFinalizers();
  EXPECT_EQ(g_ran, (std::vector<std::string>{"init A", "final A", "final B"}));
}

class GdiPlusBinding : public GdiPlusUnitTest {};

TEST_F(GdiPlusBinding, EveryEntryIsBoundToTheModulesOwnInOneFixedOrder) {
  // The entry pointers may be read only after this query, since it is the query that loads the
  // module and fills them.
  ASSERT_TRUE(IsGdiPlusAvailable());
  const auto& names = GdiPlusEntryNames();
  EXPECT_EQ(names.size(), GdiPlusEntryCount);
  // A set drops duplicates, so equal sizes mean that no entry name is listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  win::HMODULE module = win::GetModuleHandle("gdiplus.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GdipDrawImageRectRectI),
            reinterpret_cast<void*>(win::GetProcAddress(module, "GdipDrawImageRectRectI")));
  EXPECT_NE(GdipSaveImageToStream, nullptr);
  EXPECT_NE(GdiPlusNotificationHook, nullptr);
  EXPECT_EQ(platform::gdiplus::StartupCount(), 1);
}

TEST_F(GdiPlusBinding, WithoutTheModuleNothingIsAvailableOrRegistered) {
  platform::HideModule("gdiplus.dll");
  // A known error mode is set first, so that the check after the failed load shows that the mode
  // was put back.
  win::SetErrorMode(0);
  // SetUp has already started the units with the module present, so they must start again before
  // hiding it has an effect.
  RestartUnits();
  EXPECT_FALSE(IsGdiPlusAvailable());
  EXPECT_FALSE(IsGdiPlusAvailable());
  EXPECT_EQ(win::GetErrorMode(), 0u);
  EXPECT_EQ(GdipAlloc, nullptr);
  EXPECT_EQ(GPImageClass()->Class, TdxGPNullImage::StaticClass());
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()).find("PNG graphics"), std::string::npos);
  TPicture picture;
  EXPECT_THROW(picture.LoadFromFile("picture.png"), EInvalidGraphic);
  // The marker 42 shows that a failed search returns 1 and leaves the caller's id as it was.
  win::CLSID id{};
  id.Data1 = 42;
  EXPECT_EQ(FindEncoderClsid("image/png", id), 1);
  EXPECT_EQ(id.Data1, 42u);
  TMemoryStream s;
  s.WriteBuffer("0123456789abcdef", 16);
  s.SetPosition(0);
  // Without GDI+ the result is null; an exception is kept for data that GDI+ itself refuses.
  EXPECT_EQ(GPBitmapFromStreamObject(&s), nullptr);
  // Images stay possible, without GDI+ behind them.
  TdxPNGImage png;
  png.LoadFromStream(&s);
  EXPECT_TRUE(png.Empty());
}

TEST_F(GdiPlusBinding, AMissingEntryEndsTheBindingThere) {
  platform::HideModuleEntry("gdiplus.dll", "GdipCreatePath");
  RestartUnits();
  EXPECT_FALSE(IsGdiPlusAvailable());
  EXPECT_NE(GdipFillClosedCurveI, nullptr);  // bound before it
  EXPECT_EQ(GdipCreatePath, nullptr);
  EXPECT_EQ(GdipDeletePath, nullptr);  // after it: never looked up
  EXPECT_EQ(GdipSaveImageToStream, nullptr);
  EXPECT_EQ(GdiPlusNotificationHook, nullptr);
  EXPECT_EQ(platform::gdiplus::StartupCount(), 0);
}

TEST_F(GdiPlusBinding, AFailingStartUpOrHookLeavesGdiPlusUnavailableAndUnhooked) {
  for (bool hook : {false, true}) {
    // Clearing the faults each round leaves just one active: first the start-up fails, then the
    // hook after a start-up that worked.
    platform::gdiplus::InjectedFaults() = {};
    (hook ? platform::gdiplus::InjectedFaults().notificationHook : platform::gdiplus::InjectedFaults().startup) =
        win::GenericError;
    RestartUnits();
    EXPECT_FALSE(IsGdiPlusAvailable()) << hook;
    EXPECT_EQ(GdiPlusNotificationHook, nullptr);
    EXPECT_EQ(GdiPlusNotificationUnhook, nullptr);
    EXPECT_EQ(platform::gdiplus::StartupCount(), 0) << "a start-up whose hook failed is shut down again";
  }
}

TEST_F(GdiPlusBinding, AnUnloadMakesTheNextQueryLoadAgain) {
  ASSERT_TRUE(IsGdiPlusAvailable());
  UnloadGdiPlus();
  EXPECT_EQ(platform::gdiplus::StartupCount(), 0);
  EXPECT_EQ(GdipAlloc, nullptr);
  EXPECT_TRUE(IsGdiPlusAvailable());
  EXPECT_EQ(platform::gdiplus::StartupCount(), 1);
}

TEST_F(GdiPlusBinding, WrappersComeFromGdiPlusMemoryAndNullImagesFromTheHeap) {
  ASSERT_TRUE(IsGdiPlusAvailable());
  // The counts are compared with this baseline. A TdxGPImage raises it by one and a TdxGPNullImage
  // does not, so each delete has to give the memory back to the allocator it came from.
  std::size_t before = platform::gdiplus::LiveAllocations();
  auto* image = new TdxGPImage();
  EXPECT_EQ(platform::gdiplus::LiveAllocations(), before + 1);
  auto* null = new TdxGPNullImage();
  EXPECT_EQ(platform::gdiplus::LiveAllocations(), before + 1);
  delete null;
  delete image;
  EXPECT_EQ(platform::gdiplus::LiveAllocations(), before);
}

TEST_F(GdiPlusBinding, EncodersAreFoundByMimeTypeInAnyCase) {
  ASSERT_TRUE(IsGdiPlusAvailable());
  win::CLSID id{};
  EXPECT_EQ(FindEncoderClsid("IMAGE/PNG", id), 0);
  EXPECT_NE(id.Data1, 0u);
  win::CLSID untouched{};
  untouched.Data1 = 7;
  EXPECT_EQ(FindEncoderClsid("image/x-unknown", untouched), 1);
  EXPECT_EQ(untouched.Data1, 7u);
  EXPECT_EQ(PngEncoderClsid, id);  // looked up when the PNG format registered
}

TEST_F(GdiPlusBinding, StreamObjectsAreDecodedFromTheirPositionAndRefusedWhenForeign) {
  ASSERT_TRUE(IsGdiPlusAvailable());
  std::unique_ptr<TBitmap> source(gpfixture::NewBitmap32(3, 2, std::vector<std::uint32_t>(6, 0xFF102030)));
  TdxPNGImage png;
  png.Assign(source.get());
  TMemoryStream s;
  // Four foreign bytes go in front of the PNG data, so decoding works from position 4 and fails
  // from position 0.
  s.WriteBuffer("junk", 4);
  png.SaveToStream(&s);
  s.SetPosition(4);
  win::GpBitmap* b = GPBitmapFromStreamObject(&s);
  ASSERT_NE(b, nullptr);
  win::UINT w = 0;
  GdipGetImageWidth(b, &w);
  EXPECT_EQ(w, 3u);
  // The caller owns the returned GDI+ bitmap. Without this call the fixture's TearDown would
  // report an object left behind.
  GdipDisposeImage(b);

  s.SetPosition(0);
  try {
    GPBitmapFromStreamObject(&s);
    FAIL() << "no exception";
  } catch (const EdxGdipException& e) {
    EXPECT_EQ(e.Status, win::UnknownImageFormat);
  }
}

}  // namespace
