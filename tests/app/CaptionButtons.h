#pragma once
// The caption a console draws itself, used on a real X server as the operator uses it: its drag,
// its maximise, its minimise and its close box, each checked by what the server then holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/RealProgram.h"
#include "tests/support/X11.h"

namespace realprogram {

// One console of the program on an X server of the test's own, under a window manager or none,
// with a folder and a home of its own; a program a row leaves running is ended with SIGTERM.
class ConsoleOnItsServer {
 protected:
  // Empty once the console shows; otherwise why it cannot run here ("skip: ...") or what failed.
  std::string StartConsole(const std::string& hint, int softwareType, bool managed) {
    if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) return "skip: " + why;
    if (std::string failed = server.Start(true); !failed.empty()) return failed;
    if (managed)
      if (std::string none = server.StartWindowManager(); !none.empty()) return "skip: " + none;
    return StartProgram(hint, softwareType);
  }
  // The program started on the server running already: empty once its console shows.
  std::string StartProgram(const std::string& hint, int softwareType) {
    exe = ProgramIn(hint, "[config]\r\nsoftwareChooseMode=1\r\nsoftwareType=" + std::to_string(softwareType) + "\r\n");
    fs::create_directories(exe.parent_path() / "home");
    program = std::make_unique<Process>(std::vector<std::string>{exe.string()},
                                        Environment({{"DISPLAY", server.Name()},
                                                     {"WAYLAND_DISPLAY", ""},
                                                     {"SDL_VIDEODRIVER", ""},
                                                     {"VW_DISPLAY", ""},
                                                     {"HOME", (exe.parent_path() / "home").string()},
                                                     {"XDG_CACHE_HOME", ""},
                                                     {"XDG_CONFIG_HOME", ""}}));
    if (!program->Started()) return "the program did not start";
    if (!Eventually([this] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
      return "no console showed\n" + program->Output();
    return {};
  }
  void EndConsole() {
    if (program && !program->WaitEnd(0)) {
      program->Signal(SIGTERM);
      EXPECT_TRUE(program->WaitEnd(kPromptEndMs));
    }
    if (program) {
      EXPECT_EQ(program->Output().find("Sanitizer"), std::string::npos) << program->Output();
    }
    program.reset();
    if (!exe.empty()) fs::remove_all(exe.parent_path());
  }

  testsupport::XServer server;
  fs::path exe;
  std::unique_ptr<Process> program;
  Geometry console;
};

// In a fixture's SetUp: the console started, or the row skipped or failed saying why.
#define VW_START_CONSOLE(hint, softwareType, managed)                       \
  do {                                                                      \
    const std::string why = StartConsole(hint, softwareType, managed);      \
    if (why.rfind("skip: ", 0) == 0) GTEST_SKIP() << why.substr(6);         \
    ASSERT_EQ(why, "");                                                     \
  } while (false)

// The caption's buttons from the window's right edge, and a place on it that is none of them.
constexpr int kCloseFromRight = 12, kMaximiseFromRight = 40, kMinimiseFromRight = 62, kCaptionY = 10;
constexpr int kCaptionX = 300;

class Caption {
 public:
  Caption(const testsupport::XServer& server, bool managed) : server_(server), managed_(managed) {}

  void Xdotool(const std::string& command) const { Shell("DISPLAY=" + server_.Name() + " xdotool " + command); }
  void ClickAt(const Geometry& window, int x, int y) const {
    Xdotool("mousemove " + std::to_string(window.x + x) + " " + std::to_string(window.y + y) + " click 1");
  }
  // The window as the server now shows it.
  Geometry Now(const Geometry& window) const {
    for (const Geometry& g : ShownWindows(server_.Name()))
      if (g.window == window.window) return g;
    return {};
  }

  // A drag of the caption moves the window by what the pointer moved, and one back puts it back.
  ::testing::AssertionResult Drags(Geometry& window) const {
    for (const int step : {40, -40}) {
      const int x = window.x + kCaptionX, y = window.y + kCaptionY;
      Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 mousemove " +
              std::to_string(x + step / 2) + " " + std::to_string(y + step / 2) + " mousemove " +
              std::to_string(x + step) + " " + std::to_string(y + step) + " mouseup 1");
      const Geometry from = window;
      if (!Eventually([&] { return (window = Now(from)).x == from.x + step && window.y == from.y + step; },
                      testsupport::kRealWaitMs))
        return ::testing::AssertionFailure() << "the caption's drag by " << step << " left the window at " << window.x
                                             << "," << window.y << " from " << from.x << "," << from.y;
    }
    return ::testing::AssertionSuccess();
  }

  // The maximise fills the screen's work area, and clicked again gives the window its size back.
  ::testing::AssertionResult Maximises(Geometry& window) const {
    const Geometry before = window;
    const testsupport::Screenshot screen = testsupport::GrabScreen(server_.Name());
    ClickAt(window, window.width - kMaximiseFromRight, kCaptionY);
    if (!Eventually(
            [&] {
              window = Now(before);
              return window.x <= 0 && window.y <= 0 && window.x + window.width >= screen.width &&
                     window.y + window.height >= screen.height * 9 / 10;
            },
            testsupport::kRealWaitMs))
      return ::testing::AssertionFailure() << "the maximise left the window " << window.width << "x" << window.height
                                           << " at " << window.x << "," << window.y;
    ClickAt(window, window.width - kMaximiseFromRight, kCaptionY);
    if (!Eventually([&] { return (window = Now(before)).width == before.width && window.height == before.height; },
                    testsupport::kRealWaitMs))
      return ::testing::AssertionFailure() << "the maximise clicked again left the window " << window.width << "x"
                                           << window.height;
    return ::testing::AssertionSuccess();
  }

  // Under a window manager the minimise iconifies the window, and the task bar's activation gives it
  // back; with none nobody could, and the window stays shown.
  ::testing::AssertionResult Minimises(Geometry& window) const {
    const testsupport::Screenshot shown = CaptionStrip(window);
    ClickAt(window, window.width - kMinimiseFromRight, kCaptionY);
    if (!managed_) {
      if (testsupport::HoldOf(window.window, server_.Name()).state == kIconicState)
        return ::testing::AssertionFailure() << "iconified with nobody to restore it";
      return ::testing::AssertionSuccess();
    }
    if (!Eventually([&] { return Held(window, true); }, testsupport::kRealWaitMs))
      return ::testing::AssertionFailure() << "the minimise left the window shown";
    Xdotool("windowactivate --sync " + std::to_string(window.window));
    if (!Eventually([&] { return Held(window, false); }, testsupport::kRealWaitMs))
      return ::testing::AssertionFailure() << "the window did not come back";
    window = Now(window);
    // Back once its caption shows as it did: painted again, and the manager's picture of the
    // restore, if it draws one, gone from over it (a click before would be the manager's).
    if (!Eventually([&] { return CaptionStrip(window).pixels == shown.pixels; }, testsupport::kRealWaitMs))
      return ::testing::AssertionFailure() << "the caption never showed again as it was";
    return ::testing::AssertionSuccess();
  }

  // The close box ends the program, with status 0.
  ::testing::AssertionResult Closes(const Geometry& window, testsupport::Process& program) const {
    ClickAt(window, window.width - kCloseFromRight, kCaptionY + 1);
    if (!program.WaitEnd(kPromptEndMs))
      return ::testing::AssertionFailure() << "the close box left the program running\n" << program.Output();
    if (!WIFEXITED(program.Status()) || WEXITSTATUS(program.Status()) != 0)
      return ::testing::AssertionFailure() << "the close box ended it with " << Describe(program.Status());
    return ::testing::AssertionSuccess();
  }

  static constexpr long kNormalState = 1, kIconicState = 3;

 private:
  testsupport::Screenshot CaptionStrip(const Geometry& window) const {
    // Left of its buttons, which light up under the pointer.
    return testsupport::GrabArea(server_.Name(), window.x, window.y, window.width - 2 * kMinimiseFromRight,
                                 2 * kCaptionY);
  }
  bool Held(const Geometry& window, bool minimised) const {
    const testsupport::WindowHold h = testsupport::HoldOf(window.window, server_.Name());
    return minimised ? h.state == kIconicState && !h.viewable : h.viewable && h.state == kNormalState;
  }

  const testsupport::XServer& server_;
  bool managed_;
};

}  // namespace realprogram
