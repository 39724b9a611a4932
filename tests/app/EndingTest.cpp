// The program started as a user starts it, on an X server of the test's own: it ends promptly
// and in order when asked to, when its X server goes away under it, and when there is none; and
// scripts/run passes Ctrl+C on and leaves nothing behind. Every wait here has a deadline.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::OnPath;
using testsupport::Shell;
using testsupport::XServer;
using namespace realprogram;

TEST(Program, WithoutADisplayEndsWithOneClearLine) {
  struct Case {
    const char* display;  // empty: not set
    const char* says;
  } cases[] = {{"", "no display to show windows on (DISPLAY is not set)"},
               {":4095", "cannot open the display :4095"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.display ? c.display : "DISPLAY not set");
    Process program({VW_PROGRAM}, ProgramEnvironment(c.display));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitEnd(kStartMs));
    EXPECT_EQ(Describe(program.Status()), "exit status 1");
    const std::string& out = program.Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("scripts/run"), std::string::npos) << out;
  }
}

TEST(Program, EndsAtOnceWhenItsXServerIsKilled) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  // The server is killed at different moments after the window appears, politely and not.
  struct Round {
    int signal;
    int afterMs;
  } rounds[] = {{SIGTERM, 0}, {SIGKILL, 0}, {SIGTERM, 150}, {SIGKILL, 150}, {SIGTERM, 400}, {SIGKILL, 400}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(std::string(strsignal(r.signal)) + " " + std::to_string(r.afterMs) + " ms after the window showed");
    XServer server;
    ASSERT_EQ(server.Start(true), "");
    Process program({VW_PROGRAM}, ProgramEnvironment(server.Name()));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(Eventually([&] { return WindowShown(server.Name()); }, kStartMs)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(r.afterMs));
    kill(server.Pid(), r.signal);
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after its X server went away";
    EXPECT_TRUE(WIFEXITED(program.Status()) && WEXITSTATUS(program.Status()) != 0) << Describe(program.Status());
    EXPECT_NE(program.Output().find("lost the connection to the display " + server.Name()), std::string::npos)
        << program.Output();
    server.Stop();
  }
}

TEST(Program, CtrlCAndSigtermEndItThroughItsMessageLoop) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    Process program({VW_PROGRAM}, ProgramEnvironment(server.Name()));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(Eventually([&] { return WindowShown(server.Name()); }, kStartMs)) << program.Output();
    program.Signal(signal);
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after " << strsignal(signal);
    // Status 0 is what the message loop returns; the signal's own action would have killed it.
    EXPECT_EQ(Describe(program.Status()), "exit status 0");
    EXPECT_EQ(program.Output(), "");
    EXPECT_TRUE(Eventually([&] { return !WindowShown(server.Name()); }, kStartMs));
  }
  server.Stop();
}

// A message the start shows (a configured port that is missing) comes while the boot window, alpha
// 0 and on top, still stands over the centre of the screen: on an X server without a compositor
// the message must still be seen, and its OK button take the mouse.
TEST(Program, AStartUpMessageIsSeenAndTakesItsClick) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(testsupport::StartForRealWindows(server), "");
  const fs::path exe = ProgramIn("startup-message", "[config]\nsoftwareType=1\n[setting]\nauto open port=1\ncom port=250\n");
  const fs::path folder = exe.parent_path();
  Process program({exe.string()}, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());
  const std::string env = "DISPLAY=" + server.Name();
  const std::string find = env + " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
  std::string box;
  ASSERT_TRUE(Eventually([&] { return !(box = Shell(find)).empty(); }, 15000)) << program.Output();
  box = box.substr(0, box.find('\n'));
  std::map<std::string, int> geometry;
  std::string shell = Shell(env + " xdotool getwindowgeometry --shell " + box);
  for (std::size_t at = 0; at < shell.size();) {
    std::size_t end = shell.find('\n', at), eq = shell.find('=', at);
    if (eq < end) geometry[shell.substr(at, eq - at)] = std::atoi(shell.substr(eq + 1, end - eq - 1).c_str());
    at = end == std::string::npos ? shell.size() : end + 1;
  }
  const int x = geometry["X"], y = geometry["Y"], w = geometry["WIDTH"], h = geometry["HEIGHT"];
  ASSERT_GT(w, 100);
  // Seen: the box's face, not the boot window's grey, at a point of its text row.
  testsupport::Screenshot shot = testsupport::GrabScreen();
  ASSERT_GT(shot.width, 0);
  platform::WritePng(testsupport::ArtifactPath("startup-message-x11.png"), shot.pixels.data(), shot.width, shot.height,
                     shot.width);
  // The text's dark pixels in the box's upper half, where the boot window's plain face would be.
  int textPixels = 0;
  for (int py = y + 20; py < y + h / 2; ++py)
    for (int px = x + 8; px < x + w - 8; ++px) textPixels += (shot.At(px, py) & 0xFFFFFF) < 0x404040;
  EXPECT_GT(textPixels, 20) << "the message is hidden under a grey rectangle";
  // Clicked: the OK button sits centred 12 pixels above the box's bottom edge, inside its frame.
  Shell(env + " xdotool mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + h - 27) + " click 1");
  EXPECT_TRUE(Eventually([&] { return Shell(find).empty(); }, 5000)) << "the click on OK did nothing";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(folder);
}

// A stored pause of ten minutes, the longest allowed, is under way when the program is asked to
// end, by SIGTERM or by closing its window as a window manager does: it ends at once, through its
// message loop, instead of sleeping the pause out. The pause comes from a timed scene slot due this
// minute, whose recall frame reaches a bridge of the test's own.
TEST(Program, ARequestToEndEndsAStoredPauseInProgress) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* how;
    std::function<bool(Process&, const std::string& display)> ask;
  } cases[] = {
      {"SIGTERM",
       [](Process& program, const std::string&) {
         program.Signal(SIGTERM);
         return true;
       }},
      {"closing its window",
       [](Process&, const std::string& display) {
         std::string found = Shell("DISPLAY=" + display + " xdotool search --onlyvisible --class '" + kWindowClass + "'");
         // The console alone is shown.
         if (found.empty() || found.find('\n') + 1 != found.size()) return false;
         return testsupport::AskWindowToClose(display, std::stoul(found));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    XServer server;
    ASSERT_EQ(server.Start(true), "");
    platform::TcpListener bridge;
    ASSERT_TRUE(bridge.Listen());
    // A slot fires when its hour and minute are now: start early in a minute so it is still now.
    auto local = [] {
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      return tm;
    };
    ASSERT_TRUE(Eventually([&] { return local().tm_sec < 45; }, 20000));
    const std::tm now = local();
    const fs::path exe = ProgramIn("pause-ended", "[config]\nsoftwareType=1\n[setting]\nserialCtrl=0\nIPAddress=127.0.0.1\nPort=" +
                                                      std::to_string(bridge.Port()) + "\nauto open port=1\nmux_delay1=600000\n" +
                                                      "[SceneSwitch]\nswitch1=1\nv1=1\nh1=" + std::to_string(now.tm_hour) +
                                                      "\nm1=" + std::to_string(now.tm_min) + "\n");
    Process program({exe.string()}, ProgramEnvironment(server.Name()));
    ASSERT_TRUE(program.Started());
    platform::TcpConnection peer;
    ASSERT_TRUE(bridge.Accept(peer, 15000)) << program.Output();
    // The recall frame of scene 1 to the whole wall, then the pause.
    unsigned char frame[6] = {};
    long got = 0;
    ASSERT_TRUE(Eventually([&] { return (got += std::max(0L, peer.Receive(frame + got, 6 - got, 100))) == 6; }, 15000));
    EXPECT_EQ(frame[0], 0xC6);
    EXPECT_EQ(frame[2], 0xFF);
    ASSERT_TRUE(c.ask(program, server.Name()));
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << "still pausing " << kPromptEndMs << " ms after " << c.how;
    EXPECT_EQ(Describe(program.Status()), "exit status 0");
    server.Stop();
    fs::remove_all(exe.parent_path());
  }
}

// The program a script started, found by the path it was started as, from the folder it ran in.
pid_t FindProgram(const fs::path& folder, const std::string& path) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string argv0;
    std::getline(in, argv0, '\0');
    std::error_code error;
    if (argv0 == path && fs::read_symlink(entry.path() / "cwd", error) == folder)
      return static_cast<pid_t>(std::stol(name));
  }
  return 0;
}

std::string EnvironmentOf(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string entry;
  while (std::getline(in, entry, '\0'))
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
  return {};
}

void WriteScript(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all);
}

// scripts/run as it stands, in a copy of the tree where installing and building are done and
// the program is the one built here, with no display: it starts the program under Xvfb.
TEST(RunScript, PassesCtrlCAndSigtermOnAndLeavesNoTemporaryDisplay) {
  if (std::string why = MissingTools({"Xvfb", "xvfb-run", "xdotool", "setsid", "bash"}); !why.empty())
    GTEST_SKIP() << why;
  struct Case {
    int signal;
    bool group;  // to the script's process group, as a terminal's Ctrl+C goes; else to the script alone
  } cases[] = {{SIGINT, true}, {SIGTERM, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.group ? " to the process group" : " to the script"));
    std::string made = testsupport::TempDir("run-script");
    ASSERT_FALSE(made.empty());
    const fs::path root = fs::canonical(made);
    fs::create_directories(root / "scripts");
    fs::create_directories(root / "bin");
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "build/default/app");
    fs::copy_file(testsupport::SourcePath("scripts/run"), root / "scripts/run");
    WriteScript(root / "scripts/install-deps", "#!/bin/sh\nexit 0\n");
    WriteScript(root / "bin/cmake", "#!/bin/sh\nexit 0\n");
    const fs::path exe = root / "build/default/app/videowall";
    fs::create_symlink(VW_PROGRAM, exe);

    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    Process script({(root / "scripts/run").string()},
                   Environment({{"DISPLAY", ""},
                                {"WAYLAND_DISPLAY", ""},
                                {"SDL_VIDEODRIVER", ""},
                                {"VW_DISPLAY", ""},
                                {"PATH", (root / "bin").string() + ":" + path},
                                {"TMPDIR", (root / "tmp").string()},
                                {"VW_SCREENSHOT", (root / "screen.png").string()}}),
                   /*ownGroup=*/true);
    ASSERT_TRUE(script.Started());
    pid_t program = 0;
    ASSERT_TRUE(Eventually([&] { return (program = FindProgram(root / "build/default/app", "./videowall")) != 0; }, kStartMs))
        << script.Output();
    // Whatever goes wrong below, the program ending lets xvfb-run clear up after it.
    struct Reaper {
      pid_t pid;
      ~Reaper() {
        if (pid > 0) kill(pid, SIGKILL);
      }
    } reaper{program};
    std::string display = EnvironmentOf(program, "DISPLAY"), authority = EnvironmentOf(program, "XAUTHORITY");
    ASSERT_FALSE(display.empty());
    ASSERT_TRUE(Eventually([&] { return WindowShown(display, authority); }, kStartMs)) << script.Output();

    script.Signal(c.signal, c.group);
    // A signal waits for the screenshot the script may be taking (xwd and convert, seconds on a
    // loaded machine) before the script passes it on.
    ASSERT_TRUE(script.WaitEnd(kStartMs)) << "scripts/run still running " << kStartMs << " ms after "
                                          << strsignal(c.signal);
    EXPECT_EQ(Describe(script.Status()), "exit status 0") << script.Output();
    if (kill(program, 0) != 0 && errno == ESRCH)
      reaper.pid = 0;
    else
      ADD_FAILURE() << "the program outlived the script";
    EXPECT_TRUE(fs::is_empty(root / "tmp")) << "left behind in TMPDIR: "
                                            << fs::directory_iterator(root / "tmp")->path().filename();
    // The X server ends as well, and takes its lock file with it.
    EXPECT_TRUE(Eventually([&] { return !fs::exists("/tmp/.X" + display.substr(1) + "-lock"); }, 10000));
    EXPECT_EQ(script.Output().find("lost the connection"), std::string::npos) << script.Output();
    fs::remove_all(root);
  }
}

}  // namespace
