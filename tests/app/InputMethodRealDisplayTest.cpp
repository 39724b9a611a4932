// Chinese typed through a real input method into the real program, on an X server of the test's
// own: ibus or fcitx5 with its pinyin engine, in a D-Bus session and a home of its own, the program started as an
// operator who names scenes in Chinese starts it. "nihao" typed into a name box opens the input
// method's candidates just below the box at the caret, shows the composition in the box until
// Escape cancels it, space commits 你好 into the box, and Enter while composing presses nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/InputMethods.h"
#include "tests/support/X11.h"

namespace inputmethod {
namespace {

using namespace realprogram;
using Rect = ScreenBox;
using testsupport::Shell;
using testsupport::XServer;

// A name box, as it stands in its window: the scene rename's (a dialog over the console) or the
// console's scene box, both in the grid console.
struct NameBox {
  const char* name;
  bool inTheRename;
  Rect box;  // in its window, its frame included
  const char* inputMethod = "ibus";  // as the platform names the one it follows: "ibus" or "fcitx5"
};

void PrintTo(const NameBox& box, std::ostream* out) { *out << box.name; }

// The rename's name box within its frame (RealProgram.h); the console's scene box was measured on
// its window.
constexpr NameBox kBoxes[] = {
    {"SceneRenameNameBox", true, {kFrame + 16, 0, kFrame + 284, 0}},
    {"ConsoleSceneBox", false, {772, 446, 975, 466}},
    {"SceneRenameNameBoxUnderFcitx5", true, {kFrame + 16, 0, kFrame + 284, 0}, "fcitx5"},
    {"ConsoleSceneBoxUnderFcitx5", false, {772, 446, 975, 466}, "fcitx5"},
};


class InputMethodInTheRealProgram : public ::testing::TestWithParam<NameBox> {
 protected:
  // One X server for the test program; each input method started at its first test (its start
  // costs seconds), in a session and a home of its own.
  static void SetUpTestSuite() {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) {
      skipped_ = why;
      return;
    }
    server_ = new XServer;
    if (std::string why = server_->Start(true); !why.empty()) skipped_ = why;
  }
  static void TearDownTestSuite() {
    sessions_.clear();
    if (server_) server_->Stop();
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    const std::string name = GetParam().inputMethod;
    auto& session = sessions_[name];
    if (!session) {
      if (name == "fcitx5")
        session = std::make_unique<testsupport::Fcitx5Session>();
      else
        session = std::make_unique<testsupport::IbusSession>();
      std::string why = session->Prepare(Display());
      if (why.empty()) why = session->Launch();
      if (!why.empty()) unavailable_[name] = why;
    }
    if (unavailable_.count(name)) GTEST_SKIP() << unavailable_[name];
    inputMethod_ = session.get();
  }

  void TearDown() override {
    if (program) {
      program->Signal(SIGKILL);
      program->WaitEnd(kPromptEndMs);
    }
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  const std::string& Display() const { return server_->Name(); }
  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + Display() + " xdotool " + command); }

  // The grid console, the box emptied and holding the keyboard.
  void StartAndOpenTheBox() {
    exe = ProgramIn("input-method", config);
    program = std::make_unique<Process>(
        std::vector<std::string>{exe.string()},
        inputMethod_->ClientEnvironment({{"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}}));
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(Display())).width > 900; }, kStartMs))
        << program->Output();
    const NameBox& param = GetParam();
    if (param.inTheRename) {
      Xdotool("mousemove " + std::to_string(console.x + kClientX + kRenameX) + " " +
              std::to_string(console.y + kClientY + kRenameY) + " click 1");
      Geometry dialog;
      ASSERT_TRUE(AwaitWindowBeside(Display(), console, dialog))
          << "no rename " << program->Output();
      const int clientTop = dialog.y + dialog.height - kFrame - kRenameClientHeight;
      box = {dialog.x + param.box.left, clientTop + 36, dialog.x + param.box.right, clientTop + 57};
    } else {
      box = {console.x + param.box.left, console.y + param.box.top, console.x + param.box.right,
             console.y + param.box.bottom};
    }
    Xdotool("mousemove " + std::to_string(box.left + 40) + " " + std::to_string((box.top + box.bottom) / 2) +
            " click 1");
    Xdotool("key End shift+Home BackSpace");
    ASSERT_TRUE(Eventually([&] { return Empty(); }, testsupport::kRealWaitMs)) << "the box was not emptied";
    ASSERT_NO_FATAL_FAILURE(AwaitTheInputMethod());
  }

  // ibus gives the input context its engine some time after the window takes the keyboard, and
  // starts the engine itself at its first use (seconds on a busy machine); keys before that are
  // typed as they are. "ni" is typed until it composes, then cancelled, and the box emptied (a
  // combo box's list, dropped by letters typed as they are, closed).
  void AwaitTheInputMethod() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(2 * testsupport::kRealWaitMs);
    for (bool composed = false; !composed;) {
      ASSERT_LT(Clock::now(), deadline) << "the input method composes nothing";
      // ibus's panel gives a context that takes the focus after it the keyboard's engine: pinyin
      // is chosen again, as the operator does with the input method's switch.
      // Its panel, which shows the candidates, can fall over on a busy machine: it is started again.
      if (std::string(GetParam().inputMethod) == "ibus") {
        auto* ibus = static_cast<testsupport::IbusSession*>(inputMethod_);
        ibus->KeepPanel();
        ibus->ChoosePinyin();
      }
      Xdotool("type --delay 40 ni");
      composed = Eventually([&] { return Candidates(candidates); }, 5000);
      // An engine that came up while "ni" was typed may hold a composition begun after the cancel,
      // or a list dropped by a letter typed as it is may still stand: cleared again until empty.
      bool cleared = false;
      for (int attempt = 0; attempt < 3 && !cleared; ++attempt) {
        Xdotool("key Escape End shift+Home BackSpace");
        cleared = Eventually([&] { return Empty() && NoCandidates(); }, testsupport::kRealWaitMs / 3);
      }
      if (!cleared) SaveScreen(std::string(GetParam().name) + "-not-cleared");
      ASSERT_TRUE(cleared) << "the box holds text or the candidates stand after the warm-up";
    }
  }

  // The box's text area as the screen shows it, where its ink stands, and whether it shows none.
  std::vector<std::uint32_t> TextArea(Rect* area = nullptr) const { return TextAreaPixels(Display(), box, area); }
  Rect Ink() const { return InkIn(Display(), box); }
  bool Empty() const { return ShowsNoText(Display(), box); }

  // The input method's candidates, once they show.
  bool Candidates(Geometry& shown) const {
    for (const Geometry& g : ShownWindows(Display(), CandidatesClass()))
      if (g.width > 20 && g.height > 20) {
        shown = g;
        return true;
      }
    return false;
  }

  // "nihao" typed until the candidates show and the composition stands in the box.
  void Compose() {
    Xdotool("type --delay 40 nihao");
    ASSERT_TRUE(Eventually([&] { return Candidates(candidates) && !Empty(); }, testsupport::kRealWaitMs))
        << "no candidates, or no composition in the box";
    // The composition's last update may come after the candidates show.
    std::vector<std::uint32_t> seen = TextArea();
    ASSERT_TRUE(Eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          std::vector<std::uint32_t> now = TextArea();
          return std::exchange(seen, now) == now;
        },
        testsupport::kRealWaitMs));
  }

  void SaveScreen(const std::string& name) const {
    testsupport::Screenshot shot = testsupport::GrabScreen(Display());
    if (shot.width > 0)
      platform::WritePng(testsupport::ArtifactPath("input-method/" + name + ".png"), shot.pixels.data(), shot.width,
                         shot.height, shot.width);
  }

  bool NoCandidates() const {
    Geometry shown;
    return !Candidates(shown);
  }

  const std::string config = "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n";
  fs::path exe;
  std::unique_ptr<Process> program;
  Geometry console, candidates;
  Rect box;
  std::size_t windows = 0;

  static inline std::string skipped_;
  static inline XServer* server_ = nullptr;
  static inline std::map<std::string, std::unique_ptr<testsupport::InputMethodSession>> sessions_;
  static inline std::map<std::string, std::string> unavailable_;
  testsupport::InputMethodSession* inputMethod_ = nullptr;

  // The window class of the input method's candidates.
  const char* CandidatesClass() const {
    return std::string(GetParam().inputMethod) == "fcitx5" ? testsupport::Fcitx5Session::kCandidatesClass
                                                          : testsupport::IbusSession::kCandidatesClass;
  }
};

TEST_P(InputMethodInTheRealProgram, ComposesInTheBoxWithTheCandidatesAtItsCaret) {
  ASSERT_NO_FATAL_FAILURE(StartAndOpenTheBox());
  const std::string stored = Slurp(exe.parent_path() / "cfg.ini");
  const std::string name = GetParam().name;

  // The composition shows in the box, underlined, the caret at its end; the candidates open just
  // below the box (or above it where there is no room) by the caret.
  ASSERT_NO_FATAL_FAILURE(Compose());
  SaveScreen(name + "-composing");
  const Rect ink = Ink();
  const std::vector<std::uint32_t> composing = TextArea();
  const int caretX = ink.right;
  const bool below = candidates.y >= box.bottom;
  if (below) {
    EXPECT_LE(candidates.y - box.bottom, 40) << "the candidates stand " << candidates.y - box.bottom << " px below the box";
  } else {
    EXPECT_LE(candidates.y + candidates.height, box.top) << "the candidates cover the box";
  }
  // A caret near the screen's right edge has them end there instead, over it.
  if (candidates.x + candidates.width < XServer::kWidth)
    EXPECT_LE(std::abs(candidates.x - caretX), 60) << "the candidates stand at x " << candidates.x << ", the caret at " << caretX;
  else
    EXPECT_LE(candidates.x, caretX) << "the candidates stand right of the caret";

  // Escape cancels the composition: its ink goes, the box is empty, and nothing closes.
  windows = ShownWindows(Display()).size();
  Xdotool("key Escape");
  if (!Eventually([&] { return Empty() && NoCandidates(); }, testsupport::kRealWaitMs)) {
    SaveScreen(name + "-after-escape");
    ADD_FAILURE() << "the composition stayed after Escape";
  }
  EXPECT_EQ(ShownWindows(Display()).size(), windows) << "Escape closed a window";

  // Space commits the first candidate, 你好: the box reads as the composition did, but for its
  // underline (one row) and the caret's blink (its column).
  ASSERT_NO_FATAL_FAILURE(Compose());
  Xdotool("key space");
  if (!Eventually([&] { return NoCandidates(); }, testsupport::kRealWaitMs)) {
    SaveScreen(name + "-after-space");
    FAIL() << "the candidates stayed after the commit";
  }
  Rect area;
  std::vector<std::uint32_t> committed;
  // fcitx5 composes the letters themselves ("ni hao"), not the words: the commit reads otherwise
  // (the exact text is read back by the tests of the input method coming and going).
  if (std::string(GetParam().inputMethod) == "fcitx5") {
    EXPECT_TRUE(Eventually([&] { return !Empty() && TextArea(&area) != composing; }, testsupport::kRealWaitMs))
        << "nothing was committed in place of the composition";
  } else
  ASSERT_TRUE(Eventually(
      [&] {
        committed = TextArea(&area);
        int rows = 0, lastRow = -1;
        for (std::size_t i = 0; i < committed.size(); ++i) {
          const int x = area.left + static_cast<int>(i) % (area.right - area.left);
          const int y = area.top + static_cast<int>(i) / (area.right - area.left);
          if (committed[i] == composing[i] || std::abs(x - caretX) <= 1) continue;
          if (y != lastRow) ++rows;
          lastRow = y;
        }
        return rows == 1;
      },
      testsupport::kRealWaitMs))
      << "the box does not read 你好 with the composition's underline gone";
  SaveScreen(name + "-committed");

  // Enter while composing belongs to the input method (which commits the letters): no window
  // closes or opens, nothing is stored.
  Xdotool("key End shift+Home BackSpace");
  ASSERT_NO_FATAL_FAILURE(Compose());
  // (What the box drops down as text is typed into it may stand open.)
  windows = ShownWindows(Display()).size();
  Xdotool("key Return");
  ASSERT_TRUE(Eventually([&] { return NoCandidates(); }, testsupport::kRealWaitMs));
  EXPECT_TRUE(Eventually([&] { return !Empty(); }, testsupport::kRealWaitMs)) << "nothing was committed";
  EXPECT_EQ(ShownWindows(Display()).size(), windows) << "Enter closed or opened a window";
  EXPECT_TRUE(Slurp(exe.parent_path() / "cfg.ini") == stored) << "Enter stored something";

  program->Signal(SIGTERM);
  EXPECT_TRUE(program->WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM";
  EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
  program.reset();
}

INSTANTIATE_TEST_SUITE_P(InputMethodRealDisplay, InputMethodInTheRealProgram, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<NameBox>& info) { return std::string(info.param.name); });

// The login window's password box, with pinyin composing in the console's scene box just before:
// the box takes no input method, so letters typed there reach it as typed, shown masked, with no
// candidates to give them away, and Enter presses the login button, which finds the entry wrong.
class APasswordBoxInTheRealProgram : public InputMethodInTheRealProgram {};

// The login window opens from the console's 管理员 button; its client area (290 x 160) lies inside
// a frame of 3 pixels, its password box at (24, 40), 242 x 21.
constexpr int kLoginX = 499, kLoginY = 110;
constexpr int kLoginClientHeight = 160;

TEST_P(APasswordBoxInTheRealProgram, TakesNoInputMethod) {
  ASSERT_NO_FATAL_FAILURE(StartAndOpenTheBox());
  Xdotool("mousemove " + std::to_string(console.x + kClientX + kLoginX) + " " +
          std::to_string(console.y + kClientY + kLoginY) + " click 1");
  Geometry login;
  ASSERT_TRUE(AwaitWindowBeside(Display(), console, login))
      << "no login window " << program->Output();
  const int clientTop = login.y + login.height - kFrame - kLoginClientHeight;
  box = {login.x + kFrame + 24, clientTop + 40, login.x + kFrame + 266, clientTop + 61};
  ASSERT_TRUE(Eventually([&] { return Empty(); }, testsupport::kRealWaitMs)) << "the password box is not empty";

  Xdotool("type --delay 40 nihao");
  ASSERT_TRUE(Eventually([&] { return !Empty(); }, testsupport::kRealWaitMs)) << "the letters did not reach the box";
  // The input method, had it been given the letters, would have shown its candidates by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  SaveScreen("password-typed");
  EXPECT_TRUE(NoCandidates()) << "the input method shows candidates for the password";
  Xdotool("key Return");
  EXPECT_TRUE(Eventually([&] { return ShownWindows(Display()).size() == 3; }, testsupport::kRealWaitMs))
      << "Enter did not press the login button";
  SaveScreen("password-entered");

  program->Signal(SIGTERM);
  EXPECT_TRUE(program->WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM";
  EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
  program.reset();
}

INSTANTIATE_TEST_SUITE_P(InputMethodRealDisplay, APasswordBoxInTheRealProgram, ::testing::Values(kBoxes[1], kBoxes[3]),
                         [](const ::testing::TestParamInfo<NameBox>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inputmethod
