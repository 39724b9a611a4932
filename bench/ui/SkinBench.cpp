// Skin elements: a stretched element with margins drawn directly and through its cache, against
// filling the same area; and reading a whole skin and resolving its lookup table (a synthetic
// skin of 300 elements, and the built-in "Foggy"), against only reading its bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Modules.h"
#include "platform/win/Startup.h"
#include "ui/foundation/gdiplus/GPImage.h"
#include "ui/foundation/gdiplus/PNGImage.h"
#include "ui/skins/SkinInfo.h"

namespace {

// Measures skin drawing and skin loading, each with a baseline that does only the unavoidable
// part. StartSkins brings up the platform, GDI+ and the skin units once for the whole process, and
// the scene and skin builders call it before they make images. ElementScene holds one stretched
// button for the drawing runs, while SyntheticSkin and FoggySkin each produce a serialised skin
// that is kept in memory. The loading runs then copy those bytes into a fresh stream on each pass,
// and only one of them goes on to parse the skin and resolve its elements.
void StartSkins() {
  static bool started = [] {
    platform::StartPlatform();
    platform::RegisterGdiPlusModule();
    GdiPlusUnitStartup();
    PNGImageUnitStartup();
    SkinUnitStartup();
    return IsGdiPlusAvailable();
  }();
  // Without GDI+ there would be no images to time, so the process ends here.
  if (!started) std::abort();
}

// An opaque texture of Width x Height with a shaded face.
void SetFace(TdxSkinImage* Image, int Width, int Height) {
  TRGBColors px(static_cast<std::size_t>(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Stays within a byte for any height: the row term is at most 79 and the column term at most
      // 2, so v runs from 160 to 241 and the lowered channel from 140 to 221.
      const auto v = static_cast<win::BYTE>(160 + (y * 80) / Height + (x % 3));
      px[static_cast<std::size_t>(y * Width + x)] = TRGBQuad{v, v, static_cast<win::BYTE>(v - 20), 255};
    }
  Image->Texture()->SetImage(GPImageClass()->CreateFromBits(Width, Height, px, true));
}

struct ElementScene {
  ElementScene() {
    StartSkins();
    element = skin.AddGroup("Common")->AddElement("Button");
    element->Image()->SetStates(StateBit(esNormal) | StateBit(esHot));
    element->Image()->Margins()->AssignRect({4, 4, 4, 4});
    // Two states share the 40 x 20 texture, 20 x 20 for each; the margins of 4 leave a 12 x 12
    // middle to stretch.
    SetFace(element->Image(), 40, 20);
    target.SetPixelFormat(pf32bit);
    target.SetSize(100, 24);
  }
  TdxSkin skin{"Bench"};
  TdxSkinElement* element;
  TBitmap target;
};

void BM_SkinElementDraw(benchmark::State& state) {
  ElementScene s;
  // Argument 0 draws directly and 1 through the cache. It is set before the first draw, so a run
  // never mixes the two.
  s.element->SetUseCache(state.range(0) != 0);
  for (auto _ : state) {
    s.element->DrawOnDC(s.target.Canvas()->Handle(), {0, 0, 100, 24}, 0, esNormal);
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) ? "cached" : "uncached");
}
BENCHMARK(BM_SkinElementDraw)->Arg(0)->Arg(1);

void BM_FillRectSameArea(benchmark::State& state) {
  ElementScene s;
  win::HBRUSH brush = win::CreateSolidBrush(0xC0C0C0);
  const win::RECT r{0, 0, 100, 24};
  for (auto _ : state) {
    // Fetches the canvas handle on each pass, as the element run does, so that this cost is on
    // both sides.
    win::FillRect(s.target.Canvas()->Handle(), &r, brush);
    benchmark::ClobberMemory();
  }
  win::DeleteObject(brush);
}
BENCHMARK(BM_FillRectSameArea);

// A synthetic full skin: the thirteen groups and 300 elements of three states with 24 x 24
// faces, colours and a few properties.
const std::vector<std::uint8_t>& SyntheticSkin() {
  // The static is built on the first call and reused afterwards, so the returned reference stays
  // valid between benchmarks.
  static const std::vector<std::uint8_t> bytes = [] {
    StartSkins();
    TdxSkin skin("Synthetic");
    static const char* const groups[13] = {"Bars",  "Common",      "Docking",   "Editors",      "Ribbon",
                                           "Form",  "Grid",        "PageControl", "Scheduler", "VerticalGrid",
                                           "NavBar", "NavPane",    "PrintingSystem"};
    // Adding c, at most 12, changes only the low byte (0x80 to 0x8C), so the thirteen colours are
    // distinct.
    for (int c = 0; c < 13; ++c) skin.Colors()->AddColor("Colour" + std::to_string(c), 0x00808080 + c);
    for (int i = 0; i < 300; ++i) {
      // A group is created when its name first comes up and found after that. With 300 = 13 x 23 +
      // 1, "Bars" receives 24 elements and the other groups 23.
      TdxSkinControlGroup* g = skin.GroupByName(groups[i % 13]);
      if (!g) g = skin.AddGroup(groups[i % 13]);
      TdxSkinElement* e = g->AddElement("Element" + std::to_string(i));
      e->Image()->SetStates(StateBit(esNormal) | StateBit(esHot) | StateBit(esPressed));
      e->Image()->Margins()->AssignRect({3, 3, 3, 3});
      SetFace(e->Image(), 72, 24);
      e->SetTextColor(0x00202020);
      e->Properties()->AddColor("TextColorHot", 0x00000080);
    }
    TMemoryStream stream;
    skin.SaveToStream(&stream);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stream.Size()));
    // Saving leaves the position at the end, so it must go back to 0 before the bytes are read
    // out.
    stream.SetPosition(0);
    stream.ReadBuffer(out.data(), static_cast<std::int32_t>(out.size()));
    return out;
  }();
  return bytes;
}

// The built-in skin the consoles start with.
const std::vector<std::uint8_t>& FoggySkin() {
  static const std::vector<std::uint8_t> bytes = [] {
    StartSkins();
    // A null module name means the running executable, so the skin has to be linked into it as a
    // resource.
    TResourceStream stream(win::GetModuleHandle(nullptr), "FOGGY", "DXSKINS");
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stream.Size()));
    stream.ReadBuffer(out.data(), static_cast<std::int32_t>(out.size()));
    return out;
  }();
  return bytes;
}

const std::vector<std::uint8_t>& BenchSkin(int Which) { return Which == 0 ? SyntheticSkin() : FoggySkin(); }

void BM_SkinReadAndResolve(benchmark::State& state) {
  // Fetched before the loop, so that building or loading the skin is not timed.
  const auto& bytes = BenchSkin(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
    auto* skin = new TdxSkin("Synthetic");
    skin->LoadFromStream(&stream);
    TdxSkinInfo info(skin);
    // Uses a resolved element, so that the compiler cannot treat the lookup as dead.
    benchmark::DoNotOptimize(info.CommonButton);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(state.range(0) == 0 ? "synthetic" : "Foggy");
}
BENCHMARK(BM_SkinReadAndResolve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SkinBytesOnly(benchmark::State& state) {
  const auto& bytes = BenchSkin(static_cast<int>(state.range(0)));
  // Allocated once and overwritten on each pass, which keeps this allocation out of the baseline.
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
    stream.ReadBuffer(copy.data(), static_cast<std::int32_t>(copy.size()));
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(state.range(0) == 0 ? "synthetic" : "Foggy");
}
BENCHMARK(BM_SkinBytesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
