#include "ui/bars/Xmas2008BluePainter.h"

#include "platform/system/Modules.h"
#include "ui/skins/RegisteredSkins.h"
#include "ui/foundation/gdiplus/GdiPlusApi.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"

namespace {

// The unit's tables, one entry each, walked by index.
const char* const kSkinNames[] = {"Xmas2008Blue"};
const TdxSkinLookAndFeelPainter* const kPainters[] = {Xmas2008BluePainter()};
TdxSkinLookAndFeelPainterInfo* gInfos[] = {nullptr};
constexpr int kCount = 1;

int gXmasPainterStarts = 0;
// The skin's content waits to be read until its painter or its table is first asked for: the
// consoles offer it in their skin lists, and only a console that chose it paints with it.
bool gPending[] = {false};

void LoadPendingSkin(int i) {
  if (!gPending[i] || !gInfos[i]) return;
  gPending[i] = false;
  ReadPendingSkinContent(*gInfos[i]);
}

void LoadSkins() {
  if (!IsGdiPlusAvailable()) return;
  for (int i = 0; i < kCount; ++i) {
    // The info owns the skin from here on, also when making it fails.
    auto* info = new TdxSkinLookAndFeelPainterInfo(new TdxSkin(kSkinNames[i], win::GetModuleHandle(nullptr), false), true);
    TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
    if (!registry || !registry->RegisterPainter(kSkinNames[i], kPainters[i], info)) {
      // The name is taken (or nothing keeps it): this table is nobody's.
      TObject::Free(info);
      continue;
    }
    gInfos[i] = info;
    gPending[i] = true;
    LoadWhenFirstAsked(kSkinNames[i], [i] { LoadPendingSkin(i); });
  }
}

// The table of an entry while the registry still holds it. Whoever unregisters the name frees the
// table, so a slot the registry no longer agrees with is cleared instead of answered.
TdxSkinLookAndFeelPainterInfo* RegisteredInfo(int i) {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  TObject* info = nullptr;
  if (gInfos[i] && (!registry || !registry->InfoOfPainter(kPainters[i], info) || info != gInfos[i])) gInfos[i] = nullptr;
  return gInfos[i];
}

void UnloadSkins() {
  TcxExtendedStylePainters* registry = ExtendedStylePainterRegistry();
  for (int i = 0; i < kCount; ++i) {
    // Asked without the table, which would read a skin nobody used only to throw it away.
    TcxCustomLookAndFeelPainterClass painter = nullptr;
    const bool ours = gInfos[i] && registry && registry->FindPainter(kSkinNames[i], painter) && painter == kPainters[i];
    // The registry frees the info with its entry; nothing answers with it afterwards.
    gInfos[i] = nullptr;
    gPending[i] = false;
    if (ours) registry->UnregisterPainter(kSkinNames[i]);
  }
}

}  // namespace

TdxSkinLookAndFeelPainterInfo* TdxXmas2008BluePainter::SkinPainterInfo() const { return RegisteredInfo(0); }

const TdxXmas2008BluePainter* Xmas2008BluePainter() {
  static const TdxXmas2008BluePainter instance;
  return &instance;
}

void Xmas2008BlueSkinUnitStartup() {
  if (gXmasPainterStarts++ == 0) UnitsLoaderInstance()->AddUnitProcs(LoadSkins, UnloadSkins);
}

void Xmas2008BlueSkinUnitShutdown() {
  if (gXmasPainterStarts == 0) return;
  if (--gXmasPainterStarts == 0) UnitsLoaderInstance()->RemoveUnitProc(UnloadSkins);
}
