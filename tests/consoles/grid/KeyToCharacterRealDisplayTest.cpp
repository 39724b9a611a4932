// How long a key takes from the X server to the character in an edit, with no input method and
// with fcitx5 running (its pinyin active, which leaves digits with nothing composed to be typed):
// each key goes to the input method and waits for its word before it is typed. Every digit must
// arrive once and in order either way; the times are printed for docs/performance.md.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/SceneRename.h"
#include "consoles/grid/GridConsole.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/consoles/grid/RenameOnTheRealDisplay.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/InputMethods.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

namespace keytocharacter {
namespace {

using Clock = std::chrono::steady_clock;

// The digits' X keycodes, 1 to 9 (evdev 2 to 10, + 8).
constexpr unsigned kFirstDigit = 10;

class KeyToCharacterRealDisplay : public testsupport::RealWindowTest<apptest::AppTest>,
                                  public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    if (!SkipReason().empty()) GTEST_SKIP() << "real-window tests skipped: " << SkipReason();
    if (GetParam() == "fcitx5") {
      session_ = std::make_unique<testsupport::Fcitx5Session>();
      std::string why = session_->Prepare(Server().Name());
      if (why.empty()) why = session_->Launch();
      if (!why.empty()) GTEST_SKIP() << why;
      // This process is the client: it takes the session's environment before its display opens.
      for (const std::string& entry : session_->ClientEnvironment()) {
        const std::size_t eq = entry.find('=');
        Change(entry.substr(0, eq), entry.substr(eq + 1));
      }
      for (const char* gone : {"XDG_RUNTIME_DIR", "IBUS_ADDRESS", "WAYLAND_DISPLAY"}) Change(gone, std::nullopt);
    }
    RealWindowTest::SetUp();
    CreateProgramWindows();
    Pump();
    ASSERT_NO_FATAL_FAILURE(gridtest::ShowTheRenameOverTheConsole([this] { Pump(); }));
    Form9->Edit1->SetText("");
    Form9->Edit1->SetFocus();
    Pump();
  }
  void TearDown() override {
    if (!SkipReason().empty()) return;
    RealWindowTest::TearDown();
    session_.reset();
    environment_.Restore();
  }
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  void Change(const std::string& name, const std::optional<std::string>& value) { environment_.Change(name, value); }

  std::unique_ptr<testsupport::Fcitx5Session> session_;
  testsupport::EnvironmentChanges environment_;
};

TEST_P(KeyToCharacterRealDisplay, EveryDigitArrivesOnceAndInOrder) {
  // The input method's engine loads at the first key it is given: a first digit goes through it
  // before the keys timed.
  ASSERT_TRUE(testsupport::SendKeycodes({{kFirstDigit, true}, {kFirstDigit, false}}));
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    Pump();
    return Form9->Edit1->Text() == "1";
  })) << Form9->Edit1->Text();
  std::string expected = "1";
  std::vector<double> ms;
  for (int i = 0; i < 40; ++i) {
    const unsigned digit = static_cast<unsigned>(i % 9);
    expected += static_cast<char>('1' + digit);
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(testsupport::SendKeycodes({{kFirstDigit + digit, true}, {kFirstDigit + digit, false}}));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
          Pump();
          return Form9->Edit1->Text().size() >= expected.size();
        },
        testsupport::kRealWaitMs))
        << "key " << i << " never arrived";
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  EXPECT_EQ(Form9->Edit1->Text(), expected) << "a digit lost, doubled or out of order";
  std::sort(ms.begin(), ms.end());
  std::printf("[ %s ] key to character: median %.2f ms, 90th percentile %.2f ms, most %.2f ms\n", GetParam().c_str(),
              ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
}

INSTANTIATE_TEST_SUITE_P(InputMethods, KeyToCharacterRealDisplay, ::testing::Values("none", "fcitx5"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param == "none" ? std::string("WithoutAnInputMethod") : std::string("UnderFcitx5");
                         });

}  // namespace
}  // namespace keytocharacter
