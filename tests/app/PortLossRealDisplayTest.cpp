// A serial adapter pulled out from under the real program's open link, on an X server of the
// test's own: the loss is told in a message box within a second, and the program keeps no thread
// of the port, no descriptor of the line and no CPU for it. Its one serial port, COM1, is a
// pseudo-terminal, in a mount namespace of the program's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/SerialPeer.h"
#include "tests/support/X11.h"

namespace {

using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// The program's threads and what its descriptors lead to.
std::vector<std::string> ThreadNames(pid_t pid) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    std::getline(in, name);
    names.push_back(name);
  }
  return names;
}

bool HoldsAPort(pid_t pid) {
  for (const std::string& name : ThreadNames(pid))
    if (name.rfind("serial-", 0) == 0) return true;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.rfind("/dev/pts/", 0) == 0 || target == "/dev/tty1") return true;
  }
  return false;
}

// Clock ticks the program has spent on a CPU.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields 14 and 15 (user and system time) follow the name, which may hold blanks.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  for (int n = 3; fields >> field && n <= 15; ++n)
    if (n >= 14) ticks += std::atoll(field.c_str());
  return ticks;
}

TEST(APortThatGoesAway, UnderTheRealProgramIsToldAtOnceAndLeavesNothingBehind) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
  testsupport::SerialPeer line;
  ASSERT_FALSE(line.DevicePath().empty());
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  const fs::path exe =
      ProgramIn("port-pulled", "[config]\nsoftwareType=1\n[setting]\nserialCtrl=1\ncom port=1\nauto open port=1\n");
  std::string why;
  const std::vector<std::string> argv = OnSerialPorts(exe.string(), {line.DevicePath()}, why);
  if (argv.empty()) GTEST_SKIP() << why;
  Process program(argv, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(Eventually([&] { return !line.HungUp() && ConsoleWindow(server.Name()).width > 900; }, kStartMs))
      << "the console opens the line at its start\n"
      << program.Output();

  const std::string box = "DISPLAY=" + server.Name() +
                          " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
  const auto pulled = Clock::now();
  line.Close();
  ASSERT_TRUE(Eventually([&] { return !Shell(box).empty(); }, 5000)) << "no message for the pulled port";
  EXPECT_LT(Clock::now() - pulled, std::chrono::seconds(1));
  testsupport::Screenshot shot;
  testsupport::ParseXwd(Shell("DISPLAY=" + server.Name() + " xwd -root -silent"), shot);
  if (shot.width > 0)
    platform::WritePng(testsupport::ArtifactPath("port-loss/told.png"), shot.pixels.data(), shot.width, shot.height,
                       shot.width);

  EXPECT_TRUE(Eventually([&] { return !HoldsAPort(program.Pid()); }, 2000))
      << "threads: " << ::testing::PrintToString(ThreadNames(program.Pid()));
  // At rest while it tells the loss: a thread left spinning on the gone line would take every tick.
  const long long before = CpuTicks(program.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_LT(CpuTicks(program.Pid()) - before, 20) << "clock ticks in 2 s with the port gone";

  Shell("DISPLAY=" + server.Name() + " xdotool key Return");
  EXPECT_TRUE(Eventually([&] { return Shell(box).empty(); }, testsupport::kRealWaitMs)) << "the message goes";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(Shell(box).empty()) << "one message for one loss";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  EXPECT_EQ(program.Output().find("Sanitizer"), std::string::npos) << program.Output();
  fs::remove_all(exe.parent_path());
}

// A line that breaks under a read, the event wait still waiting: the failed read alone must tell
// the loss. The preloaded library fails the port's reads once asked and lets the receive thread
// see the read's failure before the event wait's.
TEST(APortThatGoesAway, UnderAReadIsToldByTheFailedRead) {
#ifndef VW_FAILING_LINE_SHIM
  GTEST_SKIP() << "a sanitizer's build preloads nothing into the program";
#else
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  testsupport::SerialPeer line;
  ASSERT_FALSE(line.DevicePath().empty());
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  const fs::path exe =
      ProgramIn("port-broken", "[config]\nsoftwareType=1\n[setting]\nserialCtrl=1\ncom port=1\nauto open port=1\n");
  std::string why;
  const std::vector<std::string> argv = OnSerialPorts(exe.string(), {line.DevicePath()}, why);
  if (argv.empty()) GTEST_SKIP() << why;
  const fs::path trigger = exe.parent_path() / "break-the-line";
  std::vector<std::string> env = ProgramEnvironment(server.Name());
  env.push_back(std::string("LD_PRELOAD=") + VW_FAILING_LINE_SHIM);
  env.push_back("VW_FAIL_LINE_READS=" + trigger.string());
  Process program(argv, env);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(Eventually([&] { return !line.HungUp() && ConsoleWindow(server.Name()).width > 900; }, kStartMs))
      << "the console opens the line at its start\n"
      << program.Output();

  const std::string box = "DISPLAY=" + server.Name() +
                          " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
  std::ofstream(trigger) << "";
  line.Send({0x55});
  EXPECT_TRUE(Eventually([&] { return !Shell(box).empty(); }, testsupport::kRealWaitMs))
      << "no message for the line broken under a read";
  EXPECT_TRUE(Eventually([&] { return !HoldsAPort(program.Pid()); }, testsupport::kRealWaitMs))
      << "threads: " << ::testing::PrintToString(ThreadNames(program.Pid()));
  Shell("DISPLAY=" + server.Name() + " xdotool key Return");
  EXPECT_TRUE(Eventually([&] { return Shell(box).empty(); }, testsupport::kRealWaitMs)) << "the message goes";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(exe.parent_path());
#endif
}

}  // namespace
