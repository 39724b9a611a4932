// The program started as a user starts it, on an X server of the test's own: it ends promptly
// and in order when asked to, when its X server goes away under it or stops answering, and when
// there is none; and scripts/run passes Ctrl+C on and leaves nothing behind. Every wait here has a
// deadline.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

#include "platform/classes/Bitmap.h"
#include "platform/classes/JpegImage.h"
#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::OnPath;
using testsupport::Shell;
using testsupport::XServer;
using namespace realprogram;

// The centre of the grid console's power-on button in its window, as its form lays it out.
constexpr int kPowerOnX = 821, kPowerOnY = 407;

// The one window of the program shown, or nothing.
std::string OnlyWindow(const std::string& display) {
  std::string found = Shell("DISPLAY=" + display + " xdotool search --onlyvisible --class '" + kWindowClass + "'");
  if (found.empty() || found.find('\n') + 1 != found.size()) return {};
  return found.substr(0, found.size() - 1);
}

// Without a desktop, or without the SDL library that shows windows on one.
TEST(Program, WithoutADisplayEndsWithOneClearLine) {
  // Folders that stand first on the library path with an SDL library that is no library, and one
  // that is a library without the SDL library's functions (the C library itself).
  const fs::path noLibrary = testsupport::TempDir("no-sdl-library"), noFunctions = testsupport::TempDir("no-sdl-functions");
  ASSERT_TRUE(std::ofstream(noLibrary / "libSDL2-2.0.so.0") << "no library\n");
  Dl_info libc{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&getpid), &libc), 0);
  fs::create_symlink(libc.dli_fname, noFunctions / "libSDL2-2.0.so.0");

  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<const char*> says;
  } cases[] = {
      {"DISPLAY not set", {}, {"no display to show windows on (DISPLAY is not set)"}},
      {"nobody there", {{"DISPLAY", ":4095"}}, {"cannot open the display :4095"}},
      {"only SDL_VIDEODRIVER", {{"SDL_VIDEODRIVER", "x11"}}, {"cannot open the display ("}},
      {"no SDL library",
       {{"DISPLAY", ":4095"}, {"LD_LIBRARY_PATH", noLibrary.string()}},
       {"cannot open the display :4095 (", "libSDL2-2.0.so.0:"}},
      {"an SDL library without its functions",
       {{"DISPLAY", ":4095"}, {"LD_LIBRARY_PATH", noFunctions.string()}},
       {"cannot open the display :4095 (libSDL2-2.0.so.0 has no SDL_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> environment = {
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}};
    for (const auto& [name, value] : c.environment) environment[name] = value;
    Process program({VW_PROGRAM}, Environment(environment));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitEnd(kStartMs));
    EXPECT_EQ(Describe(program.Status()), "exit status 1");
    const std::string& out = program.Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    for (const char* says : c.says) EXPECT_NE(out.find(says), std::string::npos) << out;
    EXPECT_NE(out.find("scripts/run"), std::string::npos) << out;
  }
}

// A display that passes the program's X connections on to a real server and cuts each of them
// once the server has sent so many bytes on it, as a server that goes away at that moment would.
class CuttingDisplay {
 public:
  CuttingDisplay(const std::string& server, std::size_t cutAfter) : cutAfter_(cutAfter) {
    target_ = "/tmp/.X11-unix/X" + server.substr(server.find(':') + 1);
    for (int n = 700; n < 800 && listen_ < 0; ++n) {
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists(path)) continue;
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0) {
        listen_ = fd;
        path_ = path;
        name_ = ":" + std::to_string(n);
      } else {
        ::close(fd);
      }
    }
    if (listen_ >= 0) thread_ = std::thread([this] { Run(); });
  }
  ~CuttingDisplay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
    if (!path_.empty()) fs::remove(path_);
  }
  const std::string& Name() const { return name_; }
  // Cuts every connection now, and those made from now on at once.
  void CutAll() { cutAll_ = true; }

 private:
  struct Pair {
    int client, server;
    std::size_t fromServer = 0;
  };
  void Run() {
    std::vector<Pair> pairs;
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const Pair& p : pairs) {
        fds.push_back({p.client, POLLIN, 0});
        fds.push_back({p.server, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 20) < 0) continue;
      const std::size_t polled = pairs.size();
      for (std::size_t i = 0; i < polled && i < pairs.size();) {
        Pair& p = pairs[i];
        const pollfd& fromClient = fds[1 + 2 * i];
        const pollfd& fromServer = fds[2 + 2 * i];
        bool cut = cutAll_;
        char buffer[8192];
        if (!cut && fromClient.revents) {
          const ssize_t n = ::read(p.client, buffer, sizeof buffer);
          cut = n <= 0 || ::write(p.server, buffer, static_cast<std::size_t>(n)) != n;
        }
        if (!cut && fromServer.revents) {
          const std::size_t room = cutAfter_ - p.fromServer;
          const ssize_t n = ::read(p.server, buffer, std::min(sizeof buffer, room));
          cut = n <= 0 || ::write(p.client, buffer, static_cast<std::size_t>(n)) != n;
          p.fromServer += n > 0 ? static_cast<std::size_t>(n) : 0;
          cut = cut || p.fromServer >= cutAfter_;
        }
        if (cut) {
          ::close(p.client);
          ::close(p.server);
          pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
          // The poll's answers for the pairs after this one no longer line up: look again.
          break;
        }
        ++i;
      }
      if (fds[0].revents & POLLIN) {
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, target_.c_str(), sizeof address.sun_path - 1);
        if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
          pairs.push_back({client, server});
        } else {
          if (client >= 0) ::close(client);
          ::close(server);
        }
      }
    }
    for (const Pair& p : pairs) {
      ::close(p.client);
      ::close(p.server);
    }
  }

  std::size_t cutAfter_;
  std::string target_, path_, name_;
  int listen_ = -1;
  std::atomic<bool> stop_{false}, cutAll_{false};
  std::thread thread_;
};

// The connection lost at any moment of the start, while the display is still being opened beside
// the forms among them: the program ends with its one line, from whichever thread met the loss.
TEST(Program, AConnectionLostWhileTheDisplayOpensEndsWithOneClearLine) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  for (std::size_t cutAfter : {std::size_t{40}, std::size_t{3000}, std::size_t{12000}, std::size_t{40000}}) {
    SCOPED_TRACE("cut after " + std::to_string(cutAfter) + " bytes from the server");
    CuttingDisplay display(server.Name(), cutAfter);
    ASSERT_FALSE(display.Name().empty());
    Process program({VW_PROGRAM}, ProgramEnvironment(display.Name()));
    ASSERT_TRUE(program.Started());
    // A start that has not met its cut by then (it needed fewer bytes) meets one now.
    if (!program.WaitEnd(kStartMs / 3)) display.CutAll();
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
    EXPECT_EQ(Describe(program.Status()), "exit status 1");
    const std::string& out = program.Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_TRUE(out.find("lost the connection to the display " + display.Name()) != std::string::npos ||
                out.find("cannot open the display " + display.Name()) != std::string::npos)
        << out;
  }
  server.Stop();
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

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a window of the X server lies, as xdotool reports it.
WindowGeometry GeometryOf(const std::string& env, const std::string& window) {
  std::map<std::string, int> geometry;
  std::string shell = Shell(env + " xdotool getwindowgeometry --shell " + window);
  for (std::size_t at = 0; at < shell.size();) {
    std::size_t end = shell.find('\n', at), eq = shell.find('=', at);
    if (eq < end) geometry[shell.substr(at, eq - at)] = std::atoi(shell.substr(eq + 1, end - eq - 1).c_str());
    at = end == std::string::npos ? shell.size() : end + 1;
  }
  return {geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]};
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
  const auto [x, y, w, h] = GeometryOf(env, box);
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

// Each way the program starts (the three consoles, the three choosers) reaches its window under a
// window manager as without one: the same pixels on the screen, in about the same time, and SIGTERM
// ends it there too. A manager puts every top-level window into a frame of its own, and the program
// once stuck for good asking the server to restack windows that were no longer siblings.
struct StartPath {
  const char* name;
  int mode, type;
};

class ProgramStart : public ::testing::TestWithParam<StartPath> {};

TEST_P(ProgramStart, ReachesItsWindowUnderAWindowManagerAsWithoutOne) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd", "openbox"}); !why.empty()) GTEST_SKIP() << why;
  const StartPath& path = GetParam();
  struct Reached {
    testsupport::Screenshot shot;
    long ms = 0;
    std::string output;
  };
  auto start = [&](bool managed) {
    Reached reached;
    XServer server;
    EXPECT_EQ(server.Start(true), "");
    if (managed) {
      EXPECT_EQ(server.StartWindowManager(), "");
    }
    const fs::path exe = ProgramIn(std::string("start-") + path.name, "[config]\nsoftwareChooseMode=" +
                                                                       std::to_string(path.mode) + "\nsoftwareType=" +
                                                                       std::to_string(path.type) + "\n");
    const auto begin = Clock::now();
    Process program({exe.string()}, ProgramEnvironment(server.Name()));
    EXPECT_TRUE(program.Started());
    // Reached once a window other than the boot window ("Form18") shows and the screen stands
    // still: two looks a fifth of a second apart show the same pixels. The consoles' status bar
    // shows the time to the second: looks read through a shell and parsed in between came a second
    // apart on a busy machine under the thread sanitizer, and never saw the screen stand.
    const std::string env = "DISPLAY=" + server.Name() + " ";
    const bool settled = Eventually(
        [&] {
          const std::string shown = Shell(env + "xdotool search --onlyvisible --class '" + kWindowClass + "' getwindowname %@");
          if (shown.empty() || shown == "Form18\n") return false;
          return testsupport::ScreenStandsStill(server.Name(), 200, reached.shot);
        },
        kStartMs);
    reached.ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count());
    EXPECT_TRUE(settled) << (managed ? "under a window manager: " : "") << program.Output();
    reached.output = program.Output();
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM"
                                               << (managed ? " under a window manager" : "");
    EXPECT_EQ(Describe(program.Status()), "exit status 0");
    server.Stop();
    fs::remove_all(exe.parent_path());
    return reached;
  };
  const Reached bare = start(false);
  const Reached managed = start(true);
  // A busy machine slows one start several times over and not the next (at load 16 a bare start
  // took 2.8 s and the managed one after it 11 s, saying nothing), so the times are those of the
  // fastest of up to three starts each, further pairs made only while the fastest so far are too
  // far apart. A start held up under the manager is held up every time; one stuck there never
  // reaches its window and has failed already.
  long bareMs = bare.ms, managedMs = managed.ms;
  std::string managedOutput = managed.output;
  for (int pair = 1; pair < 3 && managedMs > 2 * bareMs + 2000 && !HasFailure(); ++pair) {
    bareMs = std::min(bareMs, start(false).ms);
    const Reached again = start(true);
    if (again.ms < managedMs) {
      managedMs = again.ms;
      managedOutput = again.output;
    }
  }
  ASSERT_EQ(bare.shot.pixels.size(), managed.shot.pixels.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < bare.shot.pixels.size(); ++i) differ += bare.shot.pixels[i] != managed.shot.pixels[i];
  // The status bar's clock may tick between the two.
  if (differ > 2000) {
    for (const auto& [shot, desktop] : {std::pair{&bare.shot, "bare"}, std::pair{&managed.shot, "managed"}})
      platform::WritePng(testsupport::ArtifactPath(std::string("start-") + path.name + "-" + desktop + ".png"),
                         shot->pixels.data(), shot->width, shot->height, shot->width);
  }
  EXPECT_LE(differ, 2000u) << "the screen under the window manager differs from the bare one (see start-" << path.name
                           << "-*.png)";
  EXPECT_LE(managedMs, 2 * bareMs + 2000) << "started in " << managedMs << " ms at best under the window manager, "
                                          << bareMs << " ms at best without; what the program said under it:\n"
                                          << managedOutput;
}

INSTANTIATE_TEST_SUITE_P(, ProgramStart,
                         ::testing::Values(StartPath{"StartupChooser", 1, 0}, StartPath{"GridConsole", 1, 1},
                                           StartPath{"SplicingConsole", 1, 2}, StartPath{"HybridConsole", 1, 3},
                                           StartPath{"PictureChooser", 2, 0}, StartPath{"VideoChooser", 3, 0}),
                         [](const ::testing::TestParamInfo<StartPath>& info) { return std::string(info.param.name); });

// The message a window's show puts up comes while a window manager frames the window: once the
// message is closed the window stands where its form places it (centred), with or without the
// manager, and takes clicks where they land. The place the window was given before the manager
// framed it was once applied a second time, from inside the frame.
class AfterAStartUpMessage : public ::testing::TestWithParam<testsupport::Desktop> {
 protected:
  // The suite's X server, under openbox in the managed row; empty when ready.
  std::string StartDesktop() {
    if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) return why;
    if (std::string why = testsupport::StartForRealWindows(server_); !why.empty()) return why;
    return GetParam() == testsupport::Desktop::Managed ? server_.StartWindowManager() : std::string();
  }
  void TearDown() override { server_.Stop(); }

  // Clicks the start-up message's OK and waits until it is gone.
  void CloseTheMessage(Process& program) {
    const std::string env = "DISPLAY=" + server_.Name();
    const std::string findBox = env + " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
    std::string box;
    ASSERT_TRUE(Eventually([&] { return !(box = Shell(findBox)).empty(); }, kStartMs)) << program.Output();
    const WindowGeometry b = GeometryOf(env, box.substr(0, box.find('\n')));
    Shell(env + " xdotool mousemove " + std::to_string(b.x + b.width / 2) + " " + std::to_string(b.y + b.height - 27) +
          " click 1");
    ASSERT_TRUE(Eventually([&] { return Shell(findBox).empty(); }, 5000)) << "the click on OK did nothing";
  }

  // The program's one window once it alone is shown and has stood still a moment, centred on the
  // screen as its form says.
  WindowGeometry CentredWindow(const std::string& what) {
    const std::string env = "DISPLAY=" + server_.Name();
    std::string window;
    WindowGeometry g;
    EXPECT_TRUE(Eventually(
        [&] {
          window = Shell(env + " xdotool search --onlyvisible --class '" + kWindowClass + "'");
          if (window.empty() || window.find('\n') + 1 != window.size()) return false;
          const WindowGeometry now = GeometryOf(env, window.substr(0, window.size() - 1));
          const bool still = now.x == g.x && now.y == g.y && now.width == g.width && now.height == g.height;
          g = now;
          if (!still) std::this_thread::sleep_for(std::chrono::milliseconds(300));
          return still && g.width > 0;
        },
        kStartMs))
        << what << " never stood alone";
    EXPECT_EQ(g.x, (XServer::kWidth - g.width) / 2) << what << " is " << g.width << " x " << g.height << " at " << g.x
                                                     << "," << g.y;
    EXPECT_EQ(g.y, (XServer::kHeight - g.height) / 2) << what << " is " << g.width << " x " << g.height << " at "
                                                      << g.x << "," << g.y;
    return g;
  }

  XServer server_;
};

// A stored value that is no number (the matrix input count the stored linkage converts at start)
// is reported in a message that takes its click; behind it the grid console comes up whole and
// working: its controls drawn in its skin, and power-on (the 4K broadcast, ticked by default)
// reaching the bridge the start connected.
TEST_P(AfterAStartUpMessage, ABadStoredValueLeavesTheConsoleWholeWorkingAndCentred) {
  if (std::string why = StartDesktop(); !why.empty()) GTEST_SKIP() << why;
  XServer& server = server_;
  platform::TcpListener bridge;
  ASSERT_TRUE(bridge.Listen());
  const fs::path exe = ProgramIn("bad-stored-value", "[config]\nsoftwareChooseMode=1\nsoftwareType=1\n[setting]\nlinkage=1\n"
                                                     "video_inport=$\nserialCtrl=0\nIPAddress=127.0.0.1\nPort=" +
                                                         std::to_string(bridge.Port()) + "\nauto open port=1\n");
  Process program({exe.string()}, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());
  platform::TcpConnection peer;
  ASSERT_TRUE(bridge.Accept(peer, kStartMs)) << program.Output();
  const std::string env = "DISPLAY=" + server.Name();
  ASSERT_NO_FATAL_FAILURE(CloseTheMessage(program));
  // The message was the only one: the console alone stands now.
  const WindowGeometry c = CentredWindow("the grid console");
  ASSERT_GT(c.width, 600);
  // Its first finished frame on the screen before the shot.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  testsupport::Screenshot shot = testsupport::GrabScreen();
  ASSERT_GT(shot.width, 0);
  platform::WritePng(testsupport::ArtifactPath("bad-stored-value-" + testsupport::DesktopName({GetParam(), 0}) + ".png"),
                     shot.pixels.data(), shot.width, shot.height, shot.width);
  // Drawn: the dark letters of power-on's caption on its face, where an empty console shows none.
  int letters = 0;
  for (int py = c.y + kPowerOnY - 8; py < c.y + kPowerOnY + 8; ++py)
    for (int px = c.x + kPowerOnX - 30; px < c.x + kPowerOnX + 30; ++px) letters += (shot.At(px, py) & 0xFFFFFF) < 0x404040;
  EXPECT_GT(letters, 20) << "power-on is not drawn";
  // Power-on's place in the console's window: the button's centre as the form lays it out.
  Shell(env + " xdotool mousemove " + std::to_string(c.x + kPowerOnX) + " " + std::to_string(c.y + kPowerOnY) +
        " click 1");
  unsigned char frame[6] = {};
  long got = 0;
  ASSERT_TRUE(Eventually([&] { return (got += std::max(0L, peer.Receive(frame + got, 6 - got, 100))) == 6; }, 10000))
      << "power-on sent " << got << " bytes";
  EXPECT_EQ(std::vector<unsigned char>(frame, frame + 6), (std::vector<unsigned char>{0xC6, 0x00, 0xFF, 0x10, 0x01, 0xBB}));
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(exe.parent_path());
}

// The boot-video chooser without its video reports it; once the message is closed the chooser
// stands centred, and a click in its upper part (above y 361 of its picture) opens the grid console.
TEST_P(AfterAStartUpMessage, TheVideoChooserWithoutItsVideoStandsCentredAndTakesItsClicks) {
  if (std::string why = StartDesktop(); !why.empty()) GTEST_SKIP() << why;
  const fs::path exe = ProgramIn("no-boot-video", "[config]\nsoftwareChooseMode=3\n");
  Process program({exe.string()}, ProgramEnvironment(server_.Name()));
  ASSERT_TRUE(program.Started());
  ASSERT_NO_FATAL_FAILURE(CloseTheMessage(program));
  const WindowGeometry c = CentredWindow("the video chooser");
  ASSERT_EQ(c.width, 720);
  testsupport::Screenshot shot = testsupport::GrabScreen();
  platform::WritePng(testsupport::ArtifactPath("no-boot-video-" + testsupport::DesktopName({GetParam(), 0}) + ".png"),
                     shot.pixels.data(), shot.width, shot.height, shot.width);
  // Low in the upper part: a click taken a window's offset too far down would open the splicing
  // console instead.
  const std::string env = "DISPLAY=" + server_.Name();
  Shell(env + " xdotool mousemove " + std::to_string(c.x + 360) + " " + std::to_string(c.y + 300) + " click 1");
  EXPECT_TRUE(Eventually(
      [&] {
        const std::string shown = Shell(env + " xdotool search --onlyvisible --class '" + kWindowClass + "'");
        return !shown.empty() && shown.find('\n') + 1 == shown.size() &&
               GeometryOf(env, shown.substr(0, shown.size() - 1)).width == 990;
      },
      kStartMs))
      << "the click did not open the grid console";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(exe.parent_path());
}

INSTANTIATE_TEST_SUITE_P(Desktops, AfterAStartUpMessage,
                         ::testing::Values(testsupport::Desktop::Bare, testsupport::Desktop::Managed),
                         testsupport::DesktopName);

// A boot window stored far larger than any screen, with a logo to show: every console still comes
// up after the logo, and the program ends when asked, as after any start.
TEST(Program, AStoredBootSizeBeyondTheScreenStillLeadsToTheConsole) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    int console;
    const char* size;
  } cases[] = {{1, "width=2147483647"}, {2, "height=2147483647"}, {3, "width=100000\nheight=100000"}, {1, "width=16777216"}};
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.console) + ": " + c.size);
    const fs::path exe = ProgramIn("boot-size", "");
    // The path as stored is taken from the current folder: the program's is another.
    std::ofstream(exe.parent_path() / "cfg.ini") << "[config]\nsoftwareType=" << c.console
                                                 << "\n[StartAnimation]\nifshow=1\nStill=0\nlogoPath="
                                                 << (exe.parent_path() / "logo.jpg").string() << "\n"
                                                 << c.size << "\n";
    {
      TBitmap logo;
      logo.SetPixelFormat(pf24bit);
      logo.SetSize(64, 48);
      TJPEGImage jpeg;
      jpeg.Assign(&logo);
      jpeg.SaveToFile((exe.parent_path() / "logo.jpg").string());
    }
    Process program({exe.string()}, ProgramEnvironment(server.Name()));
    ASSERT_TRUE(program.Started());
    // The logo's fade (40 ticks), then the console's window with its name as title.
    const char* const titles[] = {"传统液晶拼接系统", "Vellmar智能拼接显示系统", "Vellmar混合矩阵拼接系统"};
    const std::string env = "DISPLAY=" + server.Name();
    auto consoleShown = [&] {
      const std::string found = Shell(env + " xdotool search --onlyvisible --class '" + kWindowClass + "'");
      for (std::size_t at = 0, end; (end = found.find('\n', at)) != std::string::npos; at = end + 1)
        if (Shell(env + " xdotool getwindowname " + found.substr(at, end - at)).rfind(titles[c.console - 1], 0) == 0) return true;
      return false;
    };
    EXPECT_TRUE(Eventually([&] { return consoleShown() || program.WaitEnd(0); }, kStartMs)) << program.Output();
    ASSERT_FALSE(program.WaitEnd(0)) << Describe(program.Status()) << "\n" << program.Output();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << "still running " << kPromptEndMs << " ms after SIGTERM";
    EXPECT_EQ(Describe(program.Status()), "exit status 0") << program.Output();
    fs::remove_all(exe.parent_path());
  }
  server.Stop();
}

// The skin's close box on the console's caption: so far from the window's right edge and top.
constexpr int kCloseBoxFromRight = 12;
constexpr int kCloseBoxFromTop = 11;

// A stored pause of ten minutes, the longest allowed, is under way when the program is asked to
// end, by SIGTERM, by closing its window as a window manager does, or by a click on the close box
// the skin draws on the borderless console: it ends at once, through its message loop, instead of
// sleeping the pause out. The pause comes from a timed scene slot due this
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
         // The console alone is shown.
         std::string window = OnlyWindow(display);
         return !window.empty() && testsupport::AskWindowToClose(display, std::stoul(window));
       }},
      {"a click on its skinned close box",
       [](Process&, const std::string& display) {
         std::string window = OnlyWindow(display);
         if (window.empty()) return false;
         const WindowGeometry at = GeometryOf("DISPLAY=" + display, window);
         // The close box is the skin's last caption button, at the top right corner.
         const int x = at.x + at.width - kCloseBoxFromRight, y = at.y + kCloseBoxFromTop;
         Shell("DISPLAY=" + display + " xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
         return true;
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

// The bridge the console connected to at start drops the connection while the operator does
// nothing: the failed link's message comes at once, not at the next command.
TEST(Program, ABridgeThatDropsAnIdleLinkIsToldAtOnce) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  platform::TcpListener bridge;
  ASSERT_TRUE(bridge.Listen());
  const fs::path exe = ProgramIn("bridge-dropped", "[config]\nsoftwareType=1\n[setting]\nserialCtrl=0\nIPAddress=127.0.0.1\nPort=" +
                                                       std::to_string(bridge.Port()) + "\nauto open port=1\n");
  Process program({exe.string()}, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());
  platform::TcpConnection peer;
  ASSERT_TRUE(bridge.Accept(peer, kStartMs)) << program.Output();
  const std::string find =
      "DISPLAY=" + server.Name() + " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
  ASSERT_TRUE(Eventually([&] { return !OnlyWindow(server.Name()).empty(); }, kStartMs)) << "the console is up alone";
  peer.Abort();
  EXPECT_TRUE(Eventually([&] { return !Shell(find).empty(); }, 5000)) << "no message for the dropped bridge";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kPromptEndMs));
  fs::remove_all(exe.parent_path());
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

struct FrozenRow {
  const char* name;
  bool frozen;              // the X server stopped, as a paused one or one over a network gone dark
  bool consoleClosedFirst;  // the console closed, and the server stopped as the end begins
  std::vector<int> signals;
  int goesOnAfterMs = 0;  // where set, the stopped server goes on this long after the request: a pause
};

class FrozenXServer : public ::testing::TestWithParam<FrozenRow> {};

// One request to end ends the program within the bound whatever its X server does. A server that
// answers sees the ordinary end (status 0); one that has stopped answering holds the window thread
// in the X library, and the request, unanswered 5 s later, ends the program as the signal
// would, with what it keeps written first: here a language chosen while another program held the
// settings folder's lock, which only the end writes. A hangup repeated (the session going away) is
// still the one request. A server that pauses for most of the bound (a remote display, a paused
// virtual machine, a stuck compositor) sees the ordinary end: the exit's wait for the other
// program's lock is that program's time, not this one's.
TEST_P(FrozenXServer, OneRequestEndsTheProgramWithWhatItKeepsWritten) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  const FrozenRow& row = GetParam();
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  GridConsoleBehindTheLock grid("frozen-x", server.Name());
  ASSERT_TRUE(grid.Started());
  Process& program = grid.Program();
  ASSERT_TRUE(Eventually([&] { return ConsoleWindow(server.Name()).width > 900; }, kStartMs)) << program.Output();
  ASSERT_EQ(ChooseALanguageKeptBehindTheLock(program, server.Name()), "");
  const Geometry console = ConsoleWindow(server.Name());
  const std::string display = "DISPLAY=" + server.Name();

  if (row.consoleClosedFirst) {
    // The skin's close box, the caption's last button at its top right corner.
    Shell(display + " xdotool mousemove " + std::to_string(console.x + console.width - 12) + " " +
          std::to_string(console.y + 11) + " click 1");
  }
  if (row.frozen) ::kill(server.Pid(), SIGSTOP);
  const auto asked = Clock::now();
  for (std::size_t i = 0; i < row.signals.size(); ++i) {
    // Two of a kind still pending would be one.
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    program.Signal(row.signals[i]);
  }
  if (row.goesOnAfterMs) {
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(row.goesOnAfterMs));
    ::kill(server.Pid(), SIGCONT);
  }
  const bool ended = program.WaitEnd(kUnansweredMs + kPromptEndMs);
  const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
  if (row.frozen) ::kill(server.Pid(), SIGCONT);
  ASSERT_TRUE(ended) << "still running " << kUnansweredMs + kPromptEndMs << " ms after the request\n"
                     << program.Output();
  grid.LetGo();
  const std::string status = Describe(program.Status());
  if (!row.frozen || row.goesOnAfterMs)
    EXPECT_EQ(status, "exit status 0") << tookMs << " ms after the request\n" << program.Output();
  else if (!row.consoleClosedFirst)
    EXPECT_EQ(status, std::string("killed by ") + strsignal(row.signals.front())) << program.Output();
  else  // an end that got past its last word with the server before the server stopped is the ordinary one
    EXPECT_TRUE(status == "exit status 0" || status == std::string("killed by ") + strsignal(SIGTERM))
        << status << "\n" << program.Output();
  EXPECT_EQ(Slurp(grid.Folder() / "cfg.ini"), "[config]\nsoftwareType=1\nlanguage=1\n")
      << status << " " << tookMs << " ms after the request\n" << program.Output();
}

INSTANTIATE_TEST_SUITE_P(, FrozenXServer,
                         ::testing::Values(FrozenRow{"AnsweringSigterm", false, false, {SIGTERM}},
                                           FrozenRow{"Sigterm", true, false, {SIGTERM}},
                                           FrozenRow{"Sigint", true, false, {SIGINT}},
                                           FrozenRow{"Sighup", true, false, {SIGHUP}},
                                           FrozenRow{"SighupTwice", true, false, {SIGHUP, SIGHUP}},
                                           FrozenRow{"ConsoleClosedThenSigterm", true, true, {SIGTERM}},
                                           FrozenRow{"PausedMostOfTheBoundThenSigterm", true, false, {SIGTERM}, 4600}),
                         [](const ::testing::TestParamInfo<FrozenRow>& info) { return std::string(info.param.name); });

}  // namespace
