#include "ui/skins/RegisteredSkins.h"

#include "platform/system/Modules.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/LookAndFeel.h"

void TdxSkinUserLookAndFeelPainterInfo::SkinChanged(TdxSkin* ASkin) {
  // A report in the middle of resolving is told again once the table is whole.
  const bool waits = Resolving();
  TdxSkinLookAndFeelPainterInfo::SkinChanged(ASkin);
  if (waits) return;
  // Building a table always reports a change, also while the look-and-feel unit has not made the
  // root yet or has already freed it.
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->NotifyAllChanged();
}

namespace {

// One skin module: what it registers, and the table it made.
struct TSkinModule {
  const char* RegisteredName;
  // The skin is made under this name; its resource is found by it in any letter case.
  const char* SkinName;
  const char* UnitName;
  bool UserSkin;
  const TdxSkinLookAndFeelPainter* (*Painter)();
  TdxSkinLookAndFeelPainterInfo* Table;
  // The skin's content is read from its resource when the skin is first used.
  bool Pending = false;
};

TSkinModule gModules[] = {
    {"Black", "Black", "dxSkinBlack", false, [] { return static_cast<const TdxSkinLookAndFeelPainter*>(BlackPainter()); }, nullptr},
    {"Blue", "Blue", "dxSkinBlue", false, [] { return static_cast<const TdxSkinLookAndFeelPainter*>(BluePainter()); }, nullptr},
    {"Foggy", "Foggy", "dxSkinFoggy", false, [] { return static_cast<const TdxSkinLookAndFeelPainter*>(FoggyPainter()); }, nullptr},
    {"LiquidSky", "LiquidSky", "dxSkinLiquidSky", false,
     [] { return static_cast<const TdxSkinLookAndFeelPainter*>(LiquidSkyPainter()); }, nullptr},
    {"Silver", "Silver", "dxSkinSilver", false, [] { return static_cast<const TdxSkinLookAndFeelPainter*>(SilverPainter()); }, nullptr},
    {"UserSkin", "DefaultUserSkinData", "dxSkinsDefaultPainters", true,
     [] { return static_cast<const TdxSkinLookAndFeelPainter*>(SkinsUserSkinPainter()); }, nullptr},
};
constexpr int kModuleCount = sizeof(gModules) / sizeof(gModules[0]);
enum { kBlack, kBlue, kFoggy, kLiquidSky, kSilver, kUserSkin };

}  // namespace

void LoadWhenFirstAsked(const String& RegisteredName, std::function<void()> Load) {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  if (!registry) return;
  for (int i = 0; i < registry->Count(); ++i)
    if (registry->Names(i) == RegisteredName) registry->Items(i)->SetLoader(Load);
}

void ReadPendingSkinContent(TdxSkinLookAndFeelPainterInfo& Table) {
  Table.SetContentPending(false);
  try {
    Table.Skin->LoadFromResource(win::GetModuleHandle(nullptr));
  } catch (const Exception&) {
    Table.ResolveAll();
  }
}

namespace {

// Reads a registered skin's content the first time its painter or its table is asked for: the
// program carries six skins and a console paints with one, and reading a skin builds its whole
// model. Its table, made over the empty skin, resolves again when the content arrives.
void LoadPendingSkin(TSkinModule& m) {
  if (!m.Pending || !m.Table) return;
  m.Pending = false;
  ReadPendingSkinContent(*m.Table);
}

template <int N>
void StartSkinModule() {
  TSkinModule& m = gModules[N];
  if (m.Table || !IsGdiPlusAvailable()) return;
  // The user skin, the one meant to be replaced at run time, is read at once, and a damaged
  // resource raises out of here; the others when first used.
  auto* skin = new TdxSkin(m.SkinName, win::GetModuleHandle(nullptr), m.UserSkin);
  // The table owns the skin from here on, also when making it fails.
  TdxSkinLookAndFeelPainterInfo* table =
      m.UserSkin ? new TdxSkinUserLookAndFeelPainterInfo(skin) : new TdxSkinLookAndFeelPainterInfo(skin, true);
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  if (!registry || !registry->RegisterPainter(m.RegisteredName, m.Painter(), table)) {
    // A name taken already (or no registry to keep it): this module's table is nobody's.
    TObject::Free(table);
    return;
  }
  m.Table = table;
  if (m.UserSkin) return;
  m.Pending = true;
  LoadWhenFirstAsked(m.RegisteredName, [] { LoadPendingSkin(gModules[N]); });
}

template <int N>
void EndSkinModule() {
  TSkinModule& m = gModules[N];
  if (!m.Table) return;
  m.Table = nullptr;
  m.Pending = false;
  if (TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry()) registry->UnregisterPainter(m.RegisteredName);
}

struct TModuleProcs {
  TdxUnitProc Start, End;
};
const TModuleProcs kProcs[kModuleCount] = {
    {StartSkinModule<0>, EndSkinModule<0>}, {StartSkinModule<1>, EndSkinModule<1>},
    {StartSkinModule<2>, EndSkinModule<2>}, {StartSkinModule<3>, EndSkinModule<3>},
    {StartSkinModule<4>, EndSkinModule<4>}, {StartSkinModule<5>, EndSkinModule<5>},
};

}  // namespace

#define VW_DEFINE_SKIN_PAINTER(Class, Index)                                                      \
  TdxSkinLookAndFeelPainterInfo* Class::SkinPainterInfo() const {                                \
    LoadPendingSkin(gModules[Index]);                                                             \
    return gModules[Index].Table;                                                                 \
  }                                                                                               \
  String Class::SkinUnitName() const { return gModules[Index].UnitName; }                         \
  const Class* Class##Instance() {                                                                \
    static const Class instance;                                                                  \
    return &instance;                                                                             \
  }
VW_DEFINE_SKIN_PAINTER(TdxFoggyPainter, kFoggy)
VW_DEFINE_SKIN_PAINTER(TdxBlackPainter, kBlack)
VW_DEFINE_SKIN_PAINTER(TdxBluePainter, kBlue)
VW_DEFINE_SKIN_PAINTER(TdxLiquidSkyPainter, kLiquidSky)
VW_DEFINE_SKIN_PAINTER(TdxSilverPainter, kSilver)
VW_DEFINE_SKIN_PAINTER(TdxSkinsUserSkinPainter, kUserSkin)
#undef VW_DEFINE_SKIN_PAINTER

const TdxFoggyPainter* FoggyPainter() { return TdxFoggyPainterInstance(); }
const TdxBlackPainter* BlackPainter() { return TdxBlackPainterInstance(); }
const TdxBluePainter* BluePainter() { return TdxBluePainterInstance(); }
const TdxLiquidSkyPainter* LiquidSkyPainter() { return TdxLiquidSkyPainterInstance(); }
const TdxSilverPainter* SilverPainter() { return TdxSilverPainterInstance(); }
const TdxSkinsUserSkinPainter* SkinsUserSkinPainter() { return TdxSkinsUserSkinPainterInstance(); }

void RegisteredSkinsUnitStartup() {
  for (const TModuleProcs& p : kProcs) UnitsLoaderInstance()->AddUnitProcs(p.Start, p.End);
}

void RegisteredSkinsUnitShutdown() {
  for (int i = kModuleCount; i-- > 0;) UnitsLoaderInstance()->RemoveUnitProc(kProcs[i].End);
}
