// The program at rest, started as a user starts it on an X server of the test's own: the grid
// console appears with its first picture, and then, with the pointer resting over it, sleeps until
// its clock's next second instead of polling.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "tests/app/RealProgram.h"
#include "tests/support/X11.h"

namespace {

using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// Times any thread of the program went to sleep and was woken again. Every thread the program
// starts has a name of its own; one that bears the program's name beside its main thread is not
// the program's (the thread sanitizer's own, which wakes on a timer of its own).
long long Wakeups(pid_t pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  const auto nameOf = [](const fs::path& task) {
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    return name;
  };
  const std::string programName = nameOf(tasks / std::to_string(pid));
  long long total = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    if (task.path().filename() != std::to_string(pid) && nameOf(task.path()) == programName) continue;
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atoll(line.c_str() + 24);
  }
  return total;
}

constexpr const char* kGridConsole = "[config]\nsoftwareChooseMode=1\nsoftwareType=1\n";

TEST(ProgramAtRest, TheConsoleAppearsWithItsFirstPicture) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(testsupport::StartForRealWindows(server), "");
  testsupport::MapWatch watch;
  if (!watch.Watching()) GTEST_SKIP() << "the tests were built without the X library";
  const fs::path exe = ProgramIn("first-picture", kGridConsole);
  Process program({exe.string()}, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());
  Geometry console;
  std::vector<testsupport::MapWatch::Mapped> mapped;
  ASSERT_TRUE(Eventually(
      [&] {
        for (const auto& m : watch.Take()) mapped.push_back(m);
        console = ConsoleWindow(server.Name());
        return console.width > 0 && std::any_of(mapped.begin(), mapped.end(), [&](const auto& m) {
                 return m.window == console.window;
               });
      },
      kStartMs))
      << program.Output();
  for (const auto& m : mapped) {
    if (m.window != console.window) continue;
    EXPECT_FALSE(m.black) << "the console was mapped before its first picture";
  }
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(exe.parent_path());
}

// The clock's tick, its paint and its present take a few sleeps a second (the present waits for
// the server's answer); the mouse-leave watch of the control under the pointer once took a
// hundred.
TEST(ProgramAtRest, WithThePointerOverTheConsoleItWakesOnlyForItsClock) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  const fs::path exe = ProgramIn("at-rest", kGridConsole);
  Process program({exe.string()}, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());
  Geometry console;
  ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 400; }, kStartMs))
      << program.Output();
  Shell("DISPLAY=" + server.Name() + " xdotool mousemove " + std::to_string(console.x + console.width / 2) + " " +
        std::to_string(console.y + console.height / 2));
  // What the pointer's arrival sets off (hot tracking, a hint's pause) settles first.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const long long before = Wakeups(program.Pid());
  constexpr int kSeconds = 3;
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
  const long long wakeups = Wakeups(program.Pid()) - before;
  EXPECT_LE(wakeups, kSeconds * 4 + 4) << "wake-ups in " << kSeconds << " s of rest";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(exe.parent_path());
}

}  // namespace
