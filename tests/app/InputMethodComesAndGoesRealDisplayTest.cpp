// The desktop's input method coming and going while the real program runs, on an X server of the
// test's own: fcitx5 with its pinyin and ibus with libpinyin, each in a D-Bus session and a home of
// its own. The input method starts after the program, is killed and started again, and is quit;
// "nihao" and space typed into the scene rename's name box must then give exactly 你好 with the
// candidates at the caret (fcitx5's window; for ibus, which runs without its panel, the engine's
// lookup table and the caret's place as the daemon's bus carries them), and a letter typed once
// the input method has gone must be typed at once, and once. What the box holds is read back
// exactly where the rename stores it: its key in "cfg.ini" beside the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/InputMethods.h"
#include "tests/support/X11.h"

namespace comesandgoes {
namespace {

using namespace realprogram;
using Rect = ScreenBox;
using testsupport::Fcitx5Session;
using testsupport::IbusSession;
using testsupport::InputMethodSession;
using testsupport::XServer;


// 你好 as the profile file holds it (GBK).
const std::string kNihaoOnDisk = "\xC4\xE3\xBA\xC3";

// How soon a letter typed once the input method has gone must show: under the program's bound on
// an input method's answer (3 s), past which a key it holds is typed anyway, so that a key waiting
// on a gone input method fails, with room left for a busy machine's drawing and screenshots.
constexpr int kAtOnceMs = 2500;

// How far the place the program tells the input method for its caret may stand from the end of the
// composition's ink, and its bottom from the box's.
constexpr int kCaretSlackPx = 4;

class InTheRealProgram : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd", "dbus-send"}); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = server.Start(true); !why.empty()) GTEST_SKIP() << why;
    // ibus's panel, a GTK program, now and then falls over on a busy machine, and then shows nothing:
    // the daemon runs without it, and the candidates are read from its bus.
    if (GetParam() == "fcitx5")
      session = std::make_unique<Fcitx5Session>();
    else
      session = std::make_unique<IbusSession>(false);
    if (std::string why = session->Prepare(server.Name()); !why.empty()) GTEST_SKIP() << why;
  }

  void TearDown() override {
    if (program) {
      program->Signal(SIGKILL);
      program->WaitEnd(kPromptEndMs);
    }
    session.reset();
    server.Stop();
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  const std::string& Display() const { return server.Name(); }
  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + Display() + " xdotool " + command); }
  void Click(int x, int y) const {
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }

  // The grid console on the session's desktop, with no input method running yet.
  void StartTheProgram() {
    exe = ProgramIn("im-comes-and-goes", "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=1\r\n");
    program = std::make_unique<Process>(
        std::vector<std::string>{exe.string()},
        session->ClientEnvironment({{"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}}));
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(Display())).width > 900; }, kStartMs))
        << program->Output();
  }

  // The scene rename opened from the console, its name box emptied and holding the keyboard.
  void OpenTheRename() {
    Click(console.x + kClientX + kRenameX, console.y + kClientY + kRenameY);
    Geometry dialog;
    ASSERT_TRUE(AwaitWindowBeside(Display(), console, dialog))
        << "no rename " << program->Output();
    const int clientLeft = dialog.x + kFrame, clientTop = dialog.y + dialog.height - kFrame - kRenameClientHeight;
    box = {clientLeft + kNameBox.left, clientTop + kNameBox.top, clientLeft + kNameBox.right,
           clientTop + kNameBox.bottom};
    ok = {clientLeft + kOkX, clientTop + kOkY, 0, 0};
    Click(box.left + 40, (box.top + box.bottom) / 2);
    Xdotool("key End shift+Home BackSpace");
    ASSERT_TRUE(Eventually([&] { return Empty(); }, testsupport::kRealWaitMs)) << "the box was not emptied";
  }

  // 修改 pressed: the rename stores the name and closes. The name it stored.
  std::string Store() {
    Click(ok.left, ok.top);
    EXPECT_TRUE(Eventually([&] { return ShownWindows(Display()).size() == 1; }, testsupport::kRealWaitMs))
        << "the rename did not close";
    return Section(exe.parent_path() / "cfg.ini", "scene")["scene1"];
  }

  // The input method ready for the box's first word. fcitx5 says when the box's input context has
  // the focus with pinyin: the word is typed at once, while its engine may still load. ibus starts
  // an engine at its first key, typing keys before then as they are, and cannot be asked: pinyin is
  // chosen as the user would choose it, and "ni" typed until it composes, then cancelled and the
  // box emptied.
  void AwaitTheInputMethod() {
    if (auto* fcitx5 = dynamic_cast<Fcitx5Session*>(session.get())) {
      ASSERT_TRUE(Eventually([&] { return fcitx5->CurrentInputMethod() == "pinyin"; }, testsupport::kRealWaitMs))
          << "fcitx5 gave the box no pinyin: " << fcitx5->DebugInfo();
      return;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(2 * testsupport::kRealWaitMs);
    for (bool composed = false; !composed;) {
      auto& ibus = static_cast<IbusSession&>(*session);
      if (Clock::now() >= deadline) {
        SaveScreen("composes-nothing");
        FAIL() << "the input method composes nothing (ibus " << (ibus.ChoosePinyin() ? "has" : "has not")
               << " pinyin for the focused context)\n"
               << ibus.Log();
      }
      ibus.ChoosePinyin();
      Xdotool("type --delay 40 ni");
      composed = Eventually([&] { return Candidates(); }, 5000);
      bool cleared = false;
      for (int attempt = 0; attempt < 3 && !cleared; ++attempt) {
        Xdotool("key Escape End shift+Home BackSpace");
        cleared = Eventually([&] { return Empty() && !Candidates(); }, testsupport::kRealWaitMs / 3);
      }
      if (!cleared) SaveScreen("not-cleared");
      ASSERT_TRUE(cleared) << "the box holds text or the candidates stand after the warm-up";
    }
  }

  // "nihao" typed: the candidates open by the caret, the end of the composition's ink, fcitx5's
  // just below the box (or above it where there is no room); space then commits, and the
  // candidates go.
  void ComposeNihaoAndCommit(const std::string& step) {
    Xdotool("type --delay 40 nihao");
    if (!Eventually([&] { return Candidates() && !Empty(); }, testsupport::kRealWaitMs)) {
      SaveScreen(step + "-not-composing");
      FAIL() << "no candidates, or no composition in the box";
    }
    // The composition's last update may come after the candidates show.
    std::vector<std::uint32_t> seen = TextArea();
    ASSERT_TRUE(Eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          std::vector<std::uint32_t> now = TextArea();
          return std::exchange(seen, now) == now;
        },
        testsupport::kRealWaitMs));
    SaveScreen(step + "-composing");
    const int caretX = Ink().right;
    if (auto* ibus = dynamic_cast<IbusSession*>(session.get())) {
      // Where a panel would show them: under the place the program told the input method for its
      // caret, which must be the caret's: at the composition's end, from the box's line down to
      // its bottom.
      IbusSession::Place caret;
      ASSERT_TRUE(ibus->CaretPlace(caret)) << "the program told ibus no place for its caret";
      EXPECT_TRUE(caret.y >= box.top && caret.y < box.bottom &&
                  std::abs(caret.y + caret.height - box.bottom) <= kCaretSlackPx)
          << "the caret told from y " << caret.y << " to " << caret.y + caret.height << ", the box from " << box.top
          << " to " << box.bottom;
      EXPECT_LE(std::abs(caret.x - caretX), kCaretSlackPx)
          << "the caret told at x " << caret.x << ", the composition's ink ending at " << caretX;
    } else {
      Geometry shown;
      ASSERT_TRUE(Candidates(&shown)) << "the candidates went";
      ExpectBesideTheCaret(shown, caretX);
    }
    Xdotool("key space");
    ASSERT_TRUE(Eventually([&] { return !Candidates(); }, testsupport::kRealWaitMs)) << "the candidates stayed";
  }

  // The candidates' window just below the box (or above it where there is no room), by the caret.
  void ExpectBesideTheCaret(const Geometry& shown, int caretX) const {
    if (shown.y >= box.bottom)
      EXPECT_LE(shown.y - box.bottom, 40) << "the candidates stand " << shown.y - box.bottom << " px below the box";
    else
      EXPECT_LE(shown.y + shown.height, box.top) << "the candidates cover the box";
    if (shown.x + shown.width < XServer::kWidth)
      EXPECT_LE(std::abs(shown.x - caretX), 60) << "the candidates stand at x " << shown.x << ", the caret at " << caretX;
    else
      EXPECT_LE(shown.x, caretX) << "the candidates stand right of the caret";
  }

  // The input method ended with `signal` while the box holds the keyboard: a letter typed then
  // shows at once, and is stored once.
  void LetterOnceItHasGone(int signal, const std::string& letter) {
    ASSERT_NO_FATAL_FAILURE(OpenTheRename());
    if (auto* fcitx5 = dynamic_cast<Fcitx5Session*>(session.get())) {
      ASSERT_TRUE(Eventually([&] { return fcitx5->CurrentInputMethod() == "pinyin"; }, testsupport::kRealWaitMs))
          << "fcitx5 did not take the box back";
    }
    session->Stop(signal);
    const Clock::time_point typed = Clock::now();
    Xdotool("key " + letter);
    ASSERT_TRUE(Eventually([&] { return !Empty(); }, testsupport::kRealWaitMs)) << "the letter was lost";
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - typed).count();
    std::printf("[ %s ] gone (%s): a letter shown %lld ms after it was typed\n", GetParam().c_str(),
                strsignal(signal), ms);
    EXPECT_LT(ms, kAtOnceMs) << "the letter waited on the input method that had gone";
    EXPECT_EQ(Store(), letter);
  }

  // The box's text area as the screen shows it, where its ink stands, and whether it shows none.
  std::vector<std::uint32_t> TextArea(Rect* area = nullptr) const { return TextAreaPixels(Display(), box, area); }
  Rect Ink() const { return InkIn(Display(), box); }
  bool Empty() const { return ShowsNoText(Display(), box); }

  // The input method's candidates, once they show: fcitx5's window, ibus's engine's lookup table.
  bool Candidates(Geometry* found = nullptr) const {
    if (auto* ibus = dynamic_cast<IbusSession*>(session.get())) return ibus->CandidatesShown();
    for (const Geometry& g : ShownWindows(Display(), Fcitx5Session::kCandidatesClass))
      if (g.width > 20 && g.height > 20) {
        if (found) *found = g;
        return true;
      }
    return false;
  }

  void SaveScreen(const std::string& name) const {
    testsupport::Screenshot shot = testsupport::GrabScreen(Display());
    if (shot.width > 0)
      platform::WritePng(testsupport::ArtifactPath("input-method-comes-and-goes/" + GetParam() + "-" + name + ".png"),
                         shot.pixels.data(), shot.width, shot.height, shot.width);
  }

  XServer server;
  std::unique_ptr<InputMethodSession> session;
  fs::path exe;
  std::unique_ptr<Process> program;
  Geometry console;
  Rect box, ok;
};

// Started after the program, the input method composes the box's first word; killed, a letter is
// typed at once and once; started again, it composes again; quit, a letter is typed at once and
// once. fcitx5's first word after each start is typed as soon as the box's context has pinyin,
// while its engine may still load: no key of it may be both typed and composed.
TEST_P(InTheRealProgram, StartedAfterItKilledStartedAgainAndQuit) {
  ASSERT_NO_FATAL_FAILURE(StartTheProgram());
  struct Round {
    const char* name;
    int signal;
    const char* letter;
  };
  for (const Round& round : {Round{"started after the program", SIGKILL, "x"}, Round{"started again", SIGTERM, "q"}}) {
    SCOPED_TRACE(round.name);
    ASSERT_NO_FATAL_FAILURE(OpenTheRename());
    // One that cannot start here skips the test; one that started once must start again.
    if (std::string why = session->Launch(); !why.empty()) {
      if (round.signal == SIGKILL) GTEST_SKIP() << why;
      FAIL() << why;
    }
    ASSERT_NO_FATAL_FAILURE(AwaitTheInputMethod());
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(ComposeNihaoAndCommit(round.signal == SIGKILL ? "first" : "again"));
    EXPECT_EQ(Store(), kNihaoOnDisk) << "the box did not hold exactly 你好";
    ASSERT_NO_FATAL_FAILURE(LetterOnceItHasGone(round.signal, round.letter));
  }

  program->Signal(SIGTERM);
  EXPECT_TRUE(program->WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM";
  EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
  program.reset();
}

INSTANTIATE_TEST_SUITE_P(InputMethodComesAndGoesRealDisplay, InTheRealProgram, ::testing::Values("fcitx5", "ibus"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace comesandgoes
