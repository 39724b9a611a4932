/*
 * Gives a test its own headless display and drives controls with injected mouse and key input. The
 * input helpers pump the queue, so a control has reacted when they return. Pumping also drops the
 * cached screen image, which ScreenPixel composes again on demand. The fixture deletes the forms
 * from MakeForm.
 */
#include "tests/ui/choice/ChoiceFixture.h"

#include <algorithm>

#include "platform/win/Hooks.h"
#include "platform/win/Metrics.h"
#include "tests/support/Artifacts.h"
#include "tests/support/FakeThemeLibrary.h"
#include "ui/controls/ControlsUnit.h"
#include "ui/foundation/painters/Office11Colors.h"
#include "ui/foundation/painters/PaintersUnit.h"
#include "ui/foundation/themes/ThemeManager.h"

namespace choicetest {

using namespace win;

std::unique_ptr<platform::Display> ChoiceTest::MakeDisplay() { return platform::CreateHeadlessDisplay(1024, 768); }

void ChoiceTest::SetUp() {
  platform::InstallDisplay(MakeDisplay());
  InitializeForms();
  Application->Initialize();
  PaintingUnitsStartup();
  ControlsUnitStartup();
}

// Forms go first, newest to oldest, while the units they use are still running; the units then
// stop in the reverse order of SetUp.
void ChoiceTest::TearDown() {
  Pump();
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
  forms_.clear();
  ControlsUnitShutdown();
  PaintingUnitsShutdown();
  testsupport::FakeThemeLibrary::Uninstall();
  SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0);
  platform::ResetSystemParameters();
  FinalizeForms();
  platform::ResetDisplay();
}

void ChoiceTest::Pump() {
  MSG m;
  // The limit ends the loop even if handlers keep posting new messages.
  for (int guard = 0; guard < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++guard)
    Application->ProcessMessages();
  screen_.clear();
}

void ChoiceTest::RunFor(std::uint64_t ms) {
  std::uint64_t end = clock->NowMs() + ms;
  Pump();
  while (clock->NowMs() < end) {
    // Time moves in single milliseconds, so timers due at different times fire in turn and not all
    // at the end.
    clock->Advance(1);
    Pump();
  }
}

TForm* ChoiceTest::MakeForm(int Left, int Top, int Width, int Height, TColor Color) {
  auto* form = new TForm(nullptr, 0);
  form->SetBorderStyle(bsNone);
  form->SetBounds(Left, Top, Width, Height);
  form->SetColor(Color);
  form->Show();
  Pump();
  forms_.push_back(form);
  return form;
}

Rgb ChoiceTest::ScreenPixel(int x, int y) {
  MSG m;
  // A waiting message may be a paint, so the cached image is renewed then too.
  if (screen_.empty() || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    Pump();
    screen_ = Headless().ComposeScreen(screenWidth_, screenHeight_);
  }
  // Outside the screen the result has its top byte set, which RGB never gives, so it equals no
  // real colour.
  if (x < 0 || y < 0 || x >= screenWidth_ || y >= screenHeight_) return 0xFFFFFFFF;
  std::uint32_t p = screen_[static_cast<std::size_t>(y) * screenWidth_ + x];
  // The screen holds red in the high byte, while RGB puts it lowest: 0x112233 becomes 0x332211.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Rgb ChoiceTest::Pixel(TControl* Control, int x, int y) {
  POINT p = Control->ClientToScreen(POINT{x, y});
  return ScreenPixel(p.x, p.y);
}

void ChoiceTest::SaveScreen(const std::string& FileName, const RECT& R) {
  Pump();
  int w = 0, h = 0;
  auto pixels = Headless().ComposeScreen(w, h);
  RECT r{std::max<LONG>(R.left, 0), std::max<LONG>(R.top, 0), std::min<LONG>(R.right, w), std::min<LONG>(R.bottom, h)};
  // Points into the full image; the full width w serves as the row stride.
  const std::uint32_t* start = pixels.data() + static_cast<std::size_t>(r.top) * w + r.left;
  platform::WritePng(testsupport::ArtifactPath(FileName), start, r.right - r.left, r.bottom - r.top, w);
}

void ChoiceTest::SaveControl(const std::string& FileName, TControl* Control, int Margin) {
  POINT p = Control->ClientToScreen(POINT{0, 0});
  SaveScreen(FileName, RECT{p.x - Margin, p.y - Margin, p.x + Control->Width() + Margin,
                            p.y + Control->Height() + Margin});
}

void ChoiceTest::MoveMouse(TControl* Control, int x, int y) {
  POINT p = Control->ClientToScreen(POINT{x, y});
  Headless().InjectMouseMove(p.x, p.y);
  Pump();
}

void ChoiceTest::MouseButton(bool Down, int Button) {
  Headless().InjectMouseButton(Button, Down);
  Pump();
}

void ChoiceTest::Click(TControl* Control, int x, int y) {
  MoveMouse(Control, x, y);
  MouseButton(true);
  MouseButton(false);
}

void ChoiceTest::Key(unsigned Vk, bool Down) {
  Headless().InjectKey(Vk, Down);
  Pump();
}

void ChoiceTest::WithTestTheme(std::initializer_list<const char*> Classes, const std::function<void()>& Body) {
  testsupport::FakeThemeLibrary::Install();
  for (const char* c : Classes) testsupport::FakeThemeLibrary::OpenableClasses().insert(c);
  // Theme access is restarted so that it opens its classes from the test library.
  ThemeAccessShutdown();
  ThemeAccessStartup();
  auto restore = [this] {
    Pump();
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
    forms_.clear();
    ThemeAccessShutdown();
    testsupport::FakeThemeLibrary::Uninstall();
    ThemeAccessStartup();
  };
  try {
    Body();
  } catch (...) {
    // A throwing body must not leave the test library installed for later tests.
    restore();
    throw;
  }
  restore();
}

}  // namespace choicetest
