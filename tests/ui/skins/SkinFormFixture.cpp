/*
 * Each test gets a program environment of its own: a headless display first, then the forms, then
 * the painting and skin units, with the forms ended before the units that paint them. Pixel reads
 * share one cached picture of the screen. Pump drops that picture, and the next read composes it
 * again when it is gone or when messages are waiting. The save methods pump too, but compose a
 * picture of their own.
 */
#include "tests/ui/skins/SkinFormFixture.h"

#include <algorithm>

#include "platform/display/Display.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/Artifacts.h"
#include "ui/foundation/painters/ExtendedStylePainters.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/pages/PCStandardPainter.h"
#include "ui/skins/PCSkinPainter.h"
#include "ui/skins/RegisteredSkins.h"
#include "ui/skins/SkinWinController.h"
#include "ui/skins/StatusBarSkinPainter.h"

namespace skintest {

using namespace win;

std::unique_ptr<platform::Display> SkinFormTest::MakeDisplay() { return platform::CreateHeadlessDisplay(1280, 720); }

void SkinFormTest::SetUp() {
  platform::InstallDisplay(MakeDisplay());
  InitializeForms();
  Application->Initialize();
  SkinTest::SetUp();
  PaintingUnitsStartup();
  PCPaintersUnitStartup();
  RegisteredSkinsUnitStartup();
  PCSkinPainterUnitStartup();
  StatusBarSkinPainterUnitStartup();
}

// Waiting messages are delivered while the forms still exist. The units then end in the reverse of
// their starting order, and the display, installed first, goes last.
void SkinFormTest::TearDown() {
  Pump();
  FinalizeForms();
  if (formSkinning_) {
    FormSkinsUnitShutdown();
    ControlsUnitShutdown();
  }
  // The registry holds bare pointers to the probe painters, so the names go before the fixture's
  // destructor frees the painters.
  for (const String& name : probeNames_) ExtendedStylePainterRegistry()->UnregisterPainter(name);
  StatusBarSkinPainterUnitShutdown();
  PCSkinPainterUnitShutdown();
  RegisteredSkinsUnitShutdown();
  PCPaintersUnitShutdown();
  PaintingUnitsShutdown();
  SkinTest::TearDown();
  platform::ResetDisplay();
}

void SkinFormTest::StartFormSkinning() {
  ControlsUnitStartup();
  FormSkinsUnitStartup();
  formSkinning_ = true;
}

void SkinFormTest::Pump() {
  MSG m;
  // PM_NOREMOVE only looks, leaving the message for ProcessMessages to take. The guard stops after
  // 1000 rounds, so a handler that keeps posting cannot hang the test.
  for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard)
    Application->ProcessMessages();
  screen_.clear();
}

void SkinFormTest::RunFor(std::uint64_t Ms) {
  const std::uint64_t end = clock->NowMs() + Ms;
  Pump();
  // Time moves one millisecond per pump, so what falls due at different moments is handled in
  // order, not after one jump.
  while (clock->NowMs() < end) {
    clock->Advance(1);
    Pump();
  }
}

TForm* SkinFormTest::MakeForm(int ClientWidth, int ClientHeight, TFormBorderStyle Style) {
  auto* form = new TForm(Application, 0);
  form->SetBorderStyle(Style);
  form->SetBounds(10, 10, ClientWidth, ClientHeight);
  form->SetClientSize(ClientWidth, ClientHeight);
  form->SetColor(clBtnFace);
  form->Show();
  Pump();
  return form;
}

TdxSkinInfo* SkinFormTest::RegisterProbe(ProbeSkin& Probe, const String& Name) {
  auto* table = new TdxSkinLookAndFeelPainterInfo(Probe.Skin);
  Probe.Skin = nullptr;
  probePainters_.push_back(std::make_unique<TProbeRegistryPainter>());
  probeNames_.push_back(Name);
  // The painter sits behind a unique_ptr, so its address holds when the vector grows.
  ExtendedStylePainterRegistry()->RegisterPainter(Name, probePainters_.back().get(), table);
  return table;
}

std::uint32_t SkinFormTest::Pixel(TControl* Control, int X, int Y) {
  MSG m;
  if (screen_.empty() || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    Pump();
    screen_ = platform::Headless()->ComposeScreen(screenWidth_, screenHeight_);
  }
  POINT p = Control->ClientToScreen(POINT{X, Y});
  // Real pixels are masked to 24 bits, so 0xFFFFFFFF can only mean a point off the screen.
  if (p.x < 0 || p.y < 0 || p.x >= screenWidth_ || p.y >= screenHeight_) return 0xFFFFFFFF;
  return screen_[static_cast<std::size_t>(p.y) * screenWidth_ + p.x] & 0xFFFFFF;
}

std::vector<std::uint32_t> SkinFormTest::Pixels(TControl* Control) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < Control->ClientHeight(); ++y)
    for (int x = 0; x < Control->ClientWidth(); ++x) out.push_back(Pixel(Control, x, y));
  return out;
}

void SkinFormTest::SaveControl(const std::string& FileName, TControl* Control) {
  Pump();
  int w = 0, h = 0;
  auto pixels = platform::Headless()->ComposeScreen(w, h);
  POINT p = Control->ClientToScreen(POINT{0, 0});
  // Clipping keeps the copy inside the picture: a control 100 wide at x = -5 is saved as columns 0
  // to 95.
  RECT r{std::max<LONG>(p.x, 0), std::max<LONG>(p.y, 0), std::min<LONG>(p.x + Control->ClientWidth(), w),
         std::min<LONG>(p.y + Control->ClientHeight(), h)};
  const std::uint32_t* start = pixels.data() + static_cast<std::size_t>(r.top) * w + r.left;
  // The rows are cut from the full picture, so the stride is the screen's width w, not the
  // rectangle's.
  platform::WritePng(testsupport::ArtifactPath(FileName), start, r.right - r.left, r.bottom - r.top, w);
}

}  // namespace skintest

namespace skintest {

void SkinFormTest::SaveWindow(const std::string& FileName, TWinControl* Control) {
  Pump();
  int w = 0, h = 0;
  auto pixels = platform::Headless()->ComposeScreen(w, h);
  RECT wr{};
  GetWindowRect(Control->Handle(), &wr);
  RECT r{std::max<LONG>(wr.left, 0), std::max<LONG>(wr.top, 0), std::min<LONG>(wr.right, w), std::min<LONG>(wr.bottom, h)};
  const std::uint32_t* start = pixels.data() + static_cast<std::size_t>(r.top) * w + r.left;
  platform::WritePng(testsupport::ArtifactPath(FileName), start, r.right - r.left, r.bottom - r.top, w);
}

std::uint32_t SkinFormTest::ScreenPixel(int X, int Y) {
  MSG m;
  if (screen_.empty() || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    Pump();
    screen_ = platform::Headless()->ComposeScreen(screenWidth_, screenHeight_);
  }
  if (X < 0 || Y < 0 || X >= screenWidth_ || Y >= screenHeight_) return 0xFFFFFFFF;
  return screen_[static_cast<std::size_t>(Y) * screenWidth_ + X] & 0xFFFFFF;
}

}  // namespace skintest
