// Keys typed on a real X server while its keymap changes under them, as it does when a typing tool
// binds a spare keycode for a character the layout lacks and unbinds it after, or the operator
// switches the layout: a dead key or a Compose sequence begun finishes across the change, a key
// keeps what the keymap gave it when it was pressed (for its release, and for an input method that
// answers late), and text typed by the tool arrives whole. The
// keys go into the scene rename's name box, as in the layouts' tests.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/SceneRename.h"
#include "consoles/grid/GridConsole.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/consoles/grid/RenameOnTheRealDisplay.h"
#include "tests/support/EnvironmentChanges.h"
#include "tests/support/InputMethods.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

namespace keymapchange {
namespace {

using testsupport::KeyStroke;
using testsupport::Shell;

// X keycodes (evdev + 8) of the keys pressed, by their place on a US keyboard.
constexpr unsigned kGrave = 49, kE = 26, kY = 29, kB = 56, kApostrophe = 48, kSpace = 65, kRightAlt = 108;

// What the typing tool types: characters the US layout lacks, and on the German one "中", "文" and "€"
// (its third level, which the tool does not reach), each on a keycode it binds for the character.
constexpr const char* kToolText = "Grüße 中文 €";
// The tool's pace, ms a key: it unbinds a key about a quarter of that after pressing it, and the
// program's watch must have read the keymap by then, on a machine as busy as the suite makes it.
constexpr int kToolPaceMs = 400;

std::vector<KeyStroke> Tap(unsigned key) { return {{key, true}, {key, false}}; }
std::vector<KeyStroke> Then(std::vector<KeyStroke> a, const std::vector<KeyStroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The highest keycode the server's keymap gives nothing, which is where typing tools bind theirs.
unsigned SpareKeycode() {
  std::istringstream map(Shell("xmodmap -pke"));
  unsigned spare = 0;
  for (std::string line; std::getline(map, line);) {
    unsigned code = 0;
    char rest[8] = {};
    if (std::sscanf(line.c_str(), "keycode %u = %7s", &code, rest) == 1) spare = code;
  }
  return spare;
}

// The keycode given the keysym (or, with none, given nothing), as xmodmap and typing tools do it:
// every client hears of the change.
void Bind(unsigned keycode, const std::string& keysym = {}) {
  Shell("xmodmap -e 'keycode " + std::to_string(keycode) + " = " + keysym + "'");
}

void SetLayout(const std::string& layout, const std::string& options) {
  Shell("setxkbmap -option '' -layout '" + layout + "'" + (options.empty() ? "" : " -option " + options));
}

// The steps both fixtures take in the rename's name box over the grid console.
template <class Base>
class InTheNameBox : public Base {
 protected:
  void ShowTheBox() {
    CreateProgramWindows();
    this->Pump();
    ASSERT_NO_FATAL_FAILURE(gridtest::ShowTheRenameOverTheConsole([this] { this->Pump(); }));
  }
  std::unique_ptr<platform::Display> MakeDisplay() override { return platform::CreateSdlDisplay(); }

  void EmptyTheBox() {
    Form9->Edit1->SetText("");
    Form9->Edit1->SetFocus();
    this->Pump();
  }

  // What the box holds once the program has taken every key sent before a space that every layout
  // types; the space is not kept.
  std::string UpToASpace() {
    std::string text;
    testsupport::PumpUntil([&] {
      this->Pump();
      text = Form9->Edit1->Text();
      return !text.empty() && text.back() == ' ';
    });
    if (text.empty() || text.back() != ' ') return "(unfinished) " + text;
    text.pop_back();
    return text;
  }

  // The typing tool's text typed into the emptied box at its pace (ms a key), the program served
  // meanwhile as ever, or, `held`, not before the tool has ended (its window thread busy all the
  // while): what the box holds once the tool has ended and the text has come whole, or the box has
  // stood still for a while after.
  std::string TypedByTheTool(int delayMs, bool held = false) {
    EmptyTheBox();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const pid_t tool = testsupport::StartTiedToThisProgram(
        {"xdotool", "type", "--delay", std::to_string(delayMs), kToolText}, env);
    if (tool <= 0) return "(xdotool could not be started)";
    bool ended = false;
    std::optional<std::chrono::steady_clock::time_point> endedAt;
    // The tool types the text in some seconds; it is given the real tests' bound.
    for (int waited = 0; held && !ended && waited < testsupport::kRealWaitMs; waited += 10) {
      if (waitpid(tool, nullptr, WNOHANG) == tool) {
        ended = true;
        endedAt = std::chrono::steady_clock::now();
      } else {
        usleep(10'000);
      }
    }
    testsupport::PumpUntil([&] {
      this->Pump();
      if (!ended && waitpid(tool, nullptr, WNOHANG) == tool) {
        ended = true;
        endedAt = std::chrono::steady_clock::now();
      }
      return ended && (Form9->Edit1->Text() == kToolText ||
                       std::chrono::steady_clock::now() - *endedAt > std::chrono::milliseconds(500));
    });
    if (!ended) {
      kill(tool, SIGKILL);
      waitpid(tool, nullptr, 0);
      return "(xdotool did not end) " + Form9->Edit1->Text();
    }
    return Form9->Edit1->Text();
  }
};

class KeymapChangeRealDisplay : public InTheNameBox<testsupport::RealDesktopTest<apptest::AppTest>> {
 protected:
  void SetUp() override {
    RealDesktopTest::SetUp();
    if (IsSkipped()) return;
    for (const char* tool : {"setxkbmap", "xmodmap"})
      if (!testsupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed (package x11-xkb-utils, x11-xserver-utils)";
    ASSERT_NO_FATAL_FAILURE(ShowTheBox());
  }
  void TearDown() override {
    if (!IsSkipped()) SetLayout("us", "");
    RealDesktopTest::TearDown();
  }
};

// Another client binds a spare keycode between the keys of a sequence: the sequence finishes as it
// would have.
TEST_P(KeymapChangeRealDisplay, ASequenceBegunFinishesAcrossAKeycodeBound) {
  const unsigned spare = SpareKeycode();
  ASSERT_NE(spare, 0u) << "the keymap has no spare keycode";
  struct Row {
    const char* what;
    const char* layout;
    const char* options;
    std::vector<KeyStroke> begun;  // the keys before the keycode is bound
    const char* typed;             // with e after it
  };
  const Row rows[] = {
      {"de: dead ^, a keycode bound, e", "de", "", Tap(kGrave), "ê"},
      {"us with compose:ralt: Compose, ', a keycode bound, e", "us", "compose:ralt",
       Then(Tap(kRightAlt), Tap(kApostrophe)), "é"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetLayout(row.layout, row.options);
    EmptyTheBox();
    ASSERT_TRUE(testsupport::SendKeycodes(row.begun)) << "the server fakes no keys";
    // The program reads the keys before the change, as they come; the change comes between them
    // whenever the program gets to it.
    testsupport::PumpUntil([&] { Pump(); return false; }, 150);
    Bind(spare, "udiaeresis");
    ASSERT_TRUE(testsupport::SendKeycodes(Then(Tap(kE), Tap(kSpace))));
    EXPECT_EQ(UpToASpace(), row.typed);
    Bind(spare);
  }
}

// A key held while the layout changes goes up as the key it went down as: the Y key pressed on de
// is Z (its keycap there), and its release on us must let Z go up, not Y.
TEST_P(KeymapChangeRealDisplay, AKeyGoesUpAsTheKeyItWentDownAs) {
  SetLayout("de", "");
  EmptyTheBox();
  // Held for as long as a busy machine takes to change the layout, the key would repeat.
  Shell("xset r off");
  ASSERT_TRUE(testsupport::SendKeycodes({{kY, true}}));
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    Pump();
    return (win::GetKeyState('Z') & 0x8000) != 0;
  })) << "the Y key did not go down as Z on de";
  SetLayout("us", "");
  ASSERT_TRUE(testsupport::SendKeycodes(Then({{kY, false}}, Tap(kSpace))));
  EXPECT_EQ(UpToASpace(), "z");
  EXPECT_EQ(win::GetKeyState('Z') & 0x8000, 0) << "Z stays down after its key went up";
  EXPECT_EQ(win::GetKeyState('Y') & 0x8000, 0);
  Shell("xset r on");
}

// The tool binds a spare keycode for each character the keymap lacks and unbinds it soon after,
// whenever the program comes to the key: each key is typed with the keymap as it stood when the
// key was pressed, as the program's watch read it at the change.
TEST_P(KeymapChangeRealDisplay, TextTypedByAToolThatBindsKeycodesArrivesWhole) {
  for (const char* layout : {"us", "de"}) {
    SCOPED_TRACE(layout);
    SetLayout(layout, "");
    for (int run = 0; run < 3; ++run) EXPECT_EQ(TypedByTheTool(kToolPaceMs), kToolText) << "run " << run;
  }
}

// The same with the window thread busy while the tool types the whole text: it comes to the keys
// only when every keycode the tool bound is unbound again, and only the watch, which read each
// change as it was told, can say what they were.
TEST_P(KeymapChangeRealDisplay, TextTypedByAToolWhileTheWindowThreadIsBusyArrivesWhole) {
  for (const char* layout : {"us", "de"}) {
    SCOPED_TRACE(layout);
    SetLayout(layout, "");
    for (int run = 0; run < 2; ++run) EXPECT_EQ(TypedByTheTool(kToolPaceMs, true), kToolText) << "run " << run;
  }
}

INSTANTIATE_ON_BOTH_DESKTOPS(KeymapChangeRealDisplay);

// The same with an input method running that composes nothing (its keyboard engine): every key
// goes to it and waits for its word before it is typed. Under a window manager, as users' desktops
// have one.
class KeymapChangeUnderAnInputMethodRealDisplay : public InTheNameBox<testsupport::RealWindowTest<apptest::AppTest>>,
                                                   public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    if (!SkipReason().empty()) GTEST_SKIP() << "real-window tests skipped: " << SkipReason();
    for (const char* tool : {"setxkbmap", "xmodmap"})
      if (!testsupport::OnPath(tool)) GTEST_SKIP() << tool << " is not installed (package x11-xkb-utils, x11-xserver-utils)";
    if (std::string why = Server().StartWindowManager(); !why.empty()) GTEST_SKIP() << "no window manager: " << why;
    // ibus without its panel: nothing is composed, so no candidates need show.
    if (GetParam() == "fcitx5")
      session_ = std::make_unique<testsupport::Fcitx5Session>();
    else
      session_ = std::make_unique<testsupport::IbusSession>(false);
    std::string why = session_->Prepare(Server().Name());
    if (why.empty()) why = session_->Launch();
    if (!why.empty()) GTEST_SKIP() << why;
    // This process is the client: it takes the session's environment before its display opens.
    for (const std::string& entry : session_->ClientEnvironment()) {
      const std::size_t eq = entry.find('=');
      Change(entry.substr(0, eq), entry.substr(eq + 1));
    }
    for (const char* gone : {"XDG_RUNTIME_DIR", "IBUS_ADDRESS", "WAYLAND_DISPLAY"}) Change(gone, std::nullopt);
    RealWindowTest::SetUp();
    started_ = true;
    ASSERT_NO_FATAL_FAILURE(ShowTheBox());
    ASSERT_TRUE(session_->ComposeNothing()) << GetParam() << " did not take its keyboard engine";
    ASSERT_TRUE(KeysGoThroughTheInputMethod()) << "the program's keys do not reach " << GetParam();
    ASSERT_TRUE(session_->ComposeNothing()) << GetParam() << " did not keep its keyboard engine";
    EmptyTheBox();
  }

  // Whether the box's keys go to the input method: a space tapped while it is held waits for its
  // word. The program reaches the input method some time after its start.
  bool KeysGoThroughTheInputMethod() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kRealWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      EmptyTheBox();
      session_->Signal(SIGSTOP);
      const bool sent = testsupport::SendKeycodes(Tap(kSpace));
      testsupport::PumpUntil([&] { Pump(); return false; }, 200);
      const bool held = Form9->Edit1->Text().empty();
      session_->Signal(SIGCONT);
      if (!sent || UpToASpace() != "") return false;
      if (held) return true;
    }
    return false;
  }
  void TearDown() override {
    if (started_) {
      SetLayout("us", "");
      RealWindowTest::TearDown();
    }
    session_.reset();
    environment_.Restore();
  }

  void Change(const std::string& name, const std::optional<std::string>& value) { environment_.Change(name, value); }

  std::unique_ptr<testsupport::InputMethodSession> session_;
  testsupport::EnvironmentChanges environment_;
  bool started_ = false;
};

// The same tool's text through the input method, which answers every key before it is typed: each
// key is typed with what the keymap gave it when it was pressed, whenever the answer comes.
TEST_P(KeymapChangeUnderAnInputMethodRealDisplay, TextTypedByAToolThatBindsKeycodesArrivesWhole) {
  for (const char* layout : {"us", "de"}) {
    SCOPED_TRACE(layout);
    SetLayout(layout, "");
    for (int run = 0; run < 3; ++run) EXPECT_EQ(TypedByTheTool(kToolPaceMs), kToolText) << "run " << run;
  }
}

// The input method is held while a key of a keycode bound for ü is tapped, and the keycode is
// unbound before it answers: the key is typed with the ü it was pressed as.
TEST_P(KeymapChangeUnderAnInputMethodRealDisplay, AKeyAnsweredAfterItsKeycodeWasUnboundKeepsItsCharacter) {
  const unsigned spare = SpareKeycode();
  ASSERT_NE(spare, 0u) << "the keymap has no spare keycode";
  Bind(spare, "udiaeresis");
  session_->Signal(SIGSTOP);
  ASSERT_TRUE(testsupport::SendKeycodes(Tap(spare)));
  // The program reads the key, and then the keycode's unbinding, before the answer comes: well
  // within the time the platform waits for an answer before it types the key itself.
  testsupport::PumpUntil([&] { Pump(); return false; }, 300);
  Bind(spare);
  testsupport::PumpUntil([&] { Pump(); return false; }, 300);
  session_->Signal(SIGCONT);
  ASSERT_TRUE(testsupport::SendKeycodes(Then(Tap(kB), Tap(kSpace))));
  EXPECT_EQ(UpToASpace(), "üb");
}

INSTANTIATE_TEST_SUITE_P(InputMethods, KeymapChangeUnderAnInputMethodRealDisplay, ::testing::Values("fcitx5", "ibus"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param == "fcitx5" ? std::string("UnderFcitx5") : std::string("UnderIbus");
                         });

}  // namespace
}  // namespace keymapchange
