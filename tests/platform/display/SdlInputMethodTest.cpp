// The display's keys under the desktop's real input method (ibus without its panel, fcitx5), on
// the suite's X server: what the input method commits stands ahead of the keys still waiting for
// its word, a box that takes no input method leaves it nothing composed and no focus, and an input
// method that hangs holds a key no longer than the program's own bound.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/InputMethodBus.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/InputMethods.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

using namespace platform;
using testsupport::Shell;
using KeyClock = std::chrono::steady_clock;

// This process's environment made a client's on the input method's desktop, put back afterwards:
// the display reads it as it opens.
class DesktopEnvironment {
 public:
  void Become(const std::vector<std::string>& entries) {
    std::map<std::string, std::string> wanted;
    for (const std::string& e : entries) wanted[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
    std::vector<std::string> present;
    for (char** e = environ; *e; ++e) present.emplace_back(std::string(*e).substr(0, std::string(*e).find('=')));
    for (const std::string& name : present)
      if (!wanted.count(name)) Change(name, std::nullopt);
    for (const auto& [name, value] : wanted) Change(name, value);
  }
 private:
  void Change(const std::string& name, const std::optional<std::string>& value) { changes_.Change(name, value); }
  testsupport::EnvironmentChanges changes_;
};

bool AwaitTrue(const std::function<bool()>& done, int ms) {
  const auto deadline = KeyClock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (KeyClock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

// Whether fcitx5's input context of the program has its focus, as fcitx5 itself says; none where
// it names no context of the program's.
std::optional<bool> ProgramFocused(const testsupport::Fcitx5Session& fcitx5) {
  const std::string info = fcitx5.DebugInfo();
  const std::size_t at = info.find("program:vw");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t focus = info.find("focus:", at);
  if (focus == std::string::npos) return std::nullopt;
  return info.compare(focus, 7, "focus:1") == 0;
}

class SdlUnderAnInputMethod : public testsupport::RealWindowTest<::testing::TestWithParam<std::string>> {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (!SkipReason().empty()) return;
    if (GetParam() == "fcitx5")
      session_ = std::make_unique<testsupport::Fcitx5Session>();
    else
      session_ = std::make_unique<testsupport::IbusSession>(false);
    if (std::string why = session_->Prepare(Server().Name()); !why.empty()) GTEST_SKIP() << why;
    // The toolkits' settings name the input method; those the display keeps from the first display
    // of a process (SDL's own) are left unset, so that the cases can follow one another.
    environment_.Become(session_->ClientEnvironment({{"XMODIFIERS", ""}, {"SDL_IM_MODULE", ""}}));
    for (const char* kept : {"XMODIFIERS", "SDL_IM_MODULE", "IBUS_ADDRESS"}) {
      const char* now = std::getenv(kept);
      if (DesktopVariable(kept) != (now ? now : ""))
        GTEST_SKIP() << "a display opened earlier in this test program keeps " << kept
                     << " as the desktop had it: run the case in a program of its own, as ctest does";
    }
    if (std::string why = session_->Launch(); !why.empty()) GTEST_SKIP() << why;
    display_ = CreateSdlDisplay();
    pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0xF0F0F0);
    surface_ = display_->CreateSurface({50, 50, 50 + kWidth, 50 + kHeight}, {});
    display_->Present(surface_, {pixels_.data(), kWidth, kHeight, kWidth}, {{0, 0, kWidth, kHeight}});
    display_->SetVisible(surface_, true);
    display_->Activate(surface_);
    ASSERT_TRUE(PumpUntil([&] { return Has(InputKind::FocusIn); })) << "the window never took the keyboard";
    display_->SetTextInputArea(surface_, {60, 60, 61, 80});
    ASSERT_NO_FATAL_FAILURE(WarmUp());
  }
  void TearDown() override {
    if (session_) session_->Signal(SIGCONT);
    display_.reset();
    session_.reset();
    RealWindowTest::TearDown();
  }

  // Until the input method composes: its engine loads at its first keys, and ibus may give the
  // first context the keyboard's engine. Left with nothing composed.
  void WarmUp() {
    const auto deadline = KeyClock::now() + std::chrono::milliseconds(2 * testsupport::kRealWaitMs);
    while (KeyClock::now() < deadline) {
      seen_.clear();
      Shell("xdotool type ni");
      if (PumpUntil([&] { return Composing(); }, 3000)) {
        Shell("xdotool key Escape");
        ASSERT_TRUE(PumpUntil([&] { return !Composing(); })) << "the composition did not go with Escape";
        seen_.clear();
        return;
      }
      if (auto* ibus = dynamic_cast<testsupport::IbusSession*>(session_.get())) ibus->ChoosePinyin();
    }
    FAIL() << "the input method composed nothing";
  }

  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = testsupport::kRealWaitMs) {
    const auto deadline = KeyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (InputEvent e; display_->Poll(e);) seen_.push_back(e);
      if (done()) return true;
      if (KeyClock::now() >= deadline) return false;
      display_->Wait(20);
    }
  }
  bool Has(InputKind kind, unsigned vk = 0) const {
    return std::any_of(seen_.begin(), seen_.end(),
                       [&](const InputEvent& e) { return e.kind == kind && (!vk || e.vk == vk); });
  }
  // Whether the last composition heard still stands.
  bool Composing() const {
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
      if (it->kind == InputKind::Composition) return !it->text.empty();
    return false;
  }
  // What reached the window as text, in order: the input method's commits and the keys typed.
  std::string Typed() const {
    std::string text;
    for (const InputEvent& e : seen_) {
      if (e.kind == InputKind::Text) text += e.text;
      if (e.kind == InputKind::KeyDown && e.layoutTyped) text += e.text;
    }
    return text;
  }

  static constexpr int kWidth = 300, kHeight = 80;
  DesktopEnvironment environment_;
  std::unique_ptr<testsupport::InputMethodSession> session_;
  std::unique_ptr<Display> display_;
  std::vector<std::uint32_t> pixels_;
  SurfaceId surface_ = 0;
  std::vector<InputEvent> seen_;
};

// A candidate picked by its number commits the word; the key typed right after it, sent to the
// input method before the commit came back, lands after the word. All keys reach the server
// before the display reads any, so each is the input method's to answer while the next waits.
TEST_P(SdlUnderAnInputMethod, AKeyTypedRightAfterACandidateIsPickedLandsAfterTheWord) {
  Shell("xdotool type --delay 1 nihao12");
  EXPECT_TRUE(PumpUntil([&] { return Has(InputKind::Text) && Has(InputKind::KeyUp, '2'); }));
  EXPECT_EQ(Typed(), "\xE4\xBD\xA0\xE5\xA5\xBD" "2");  // 你好2
}

// A box that takes no input method (a password box) gets the keyboard while a word is composed:
// the input method drops the composition and loses the focus, so that neither the letters typed
// there nor those composed before come back, and where it can say so (fcitx5) no context of the
// program's holds its focus. Given the input method back, the box composes afresh.
TEST_P(SdlUnderAnInputMethod, ABoxWithoutAnInputMethodLeavesItNothingComposedAndNoFocus) {
  auto* fcitx5 = dynamic_cast<testsupport::Fcitx5Session*>(session_.get());
  if (fcitx5) {
    ASSERT_TRUE(AwaitTrue([&] { return ProgramFocused(*fcitx5) == true; }, testsupport::kRealWaitMs))
        << fcitx5->DebugInfo();
  }
  Shell("xdotool type ni");
  ASSERT_TRUE(PumpUntil([&] { return Composing(); }));
  display_->SetTextInputEnabled(false);
  seen_.clear();
  Shell("xdotool type x");
  ASSERT_TRUE(PumpUntil([&] { return Has(InputKind::KeyUp, 'X'); }));
  EXPECT_EQ(Typed(), "x");
  if (fcitx5) {
    EXPECT_TRUE(AwaitTrue([&] { return ProgramFocused(*fcitx5) == false; }, testsupport::kRealWaitMs))
        << "the input method kept the focus of a box that takes none\n" << fcitx5->DebugInfo();
  }
  display_->SetTextInputEnabled(true);
  seen_.clear();
  Shell("xdotool type 'nihao '");
  EXPECT_TRUE(PumpUntil([&] { return Has(InputKind::Text); }));
  EXPECT_EQ(Typed(), "\xE4\xBD\xA0\xE5\xA5\xBD") << "what was composed before the box took the keyboard came back";
}

// A key held down as the box takes the input method repeats into it, and the input method takes
// those presses; its release still reaches the window that saw it go down, so that it does not
// stay down for good.
TEST_P(SdlUnderAnInputMethod, AKeyHeldAsTheBoxTakesTheInputMethodGoesUp) {
  display_->SetTextInputEnabled(false);
  Shell("xdotool keydown n");
  ASSERT_TRUE(PumpUntil([&] { return Has(InputKind::KeyDown, 'N'); }));
  display_->SetTextInputEnabled(true);
  // The server's repeat of the held key, given to the input method now.
  PumpUntil([] { return false; }, 1200);
  seen_.clear();
  Shell("xdotool keyup n");
  EXPECT_TRUE(PumpUntil([&] { return Has(InputKind::KeyUp, 'N'); }, 5000)) << "the key stayed down";
}

// An input method that hangs (stopped) holds a key for the program's own bound, three seconds,
// and then the key is typed: the bound the display starts its input method with.
TEST_P(SdlUnderAnInputMethod, AHungInputMethodHoldsAKeyForThreeSeconds) {
  session_->Signal(SIGSTOP);
  const auto typed = KeyClock::now();
  Shell("xdotool type a");
  ASSERT_TRUE(PumpUntil([&] { return Has(InputKind::KeyDown, 'A'); }, 10000)) << "the key never came";
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(KeyClock::now() - typed).count();
  std::printf("[ %s ] a key typed to a hung input method came after %lld ms\n", GetParam().c_str(), ms);
  EXPECT_GE(ms, 2900) << "the key did not wait for the input method";
  EXPECT_LE(ms, 5000) << "the key waited past the program's bound";
  EXPECT_EQ(Typed(), "a");
}

INSTANTIATE_TEST_SUITE_P(RealInputMethods, SdlUnderAnInputMethod, ::testing::Values("ibus", "fcitx5"),
                         [](const auto& info) { return info.param; });

}  // namespace
