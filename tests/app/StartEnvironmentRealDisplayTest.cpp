// The program's start and end as the desktop's environment and session bus present them. Nothing
// writes the process's environment while another thread of it runs: a write may move the
// environment's array and free the old one under another thread's getenv, which then reads freed
// memory. And a session bus that takes connections without answering them holds nothing: the
// console shows within its usual start, and one SIGTERM ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/RealProgram.h"
#include "tests/app/VideoWithSound.h"
#include "tests/support/InputMethods.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

// The program's environment on `server` with a home of its own in `folder`, and `changes` over it.
std::vector<std::string> OwnEnvironment(const XServer& server, const fs::path& folder,
                                        std::map<std::string, std::string> changes) {
  fs::create_directories(folder / "home");
  changes.insert({{"DISPLAY", server.Name()},
                  {"WAYLAND_DISPLAY", ""},
                  {"SDL_VIDEODRIVER", ""},
                  {"VW_DISPLAY", ""},
                  {"HOME", (folder / "home").string()},
                  {"XDG_CACHE_HOME", ""},
                  {"XDG_CONFIG_HOME", ""}});
  return Environment(changes);
}

// The grid console's scene name copied from its rename, as the operator copies it: the clipboard's
// owner then holds the copy on a connection and a thread of its own. False where the copy does not
// reach another client.
bool CopyASceneName(const XServer& server) {
  const std::string display = "DISPLAY=" + server.Name();
  const Geometry console = ConsoleWindow(server.Name());
  Shell(display + " xdotool mousemove " + std::to_string(console.x + kClientX + kRenameX) + " " +
        std::to_string(console.y + kClientY + kRenameY) + " click 1");
  Geometry rename;
  if (!AwaitWindowBeside(server.Name(), console, rename)) return false;
  Shell(display + " xdotool mousemove " + std::to_string(rename.x + kFrame + (kNameBox.left + kNameBox.right) / 2) +
        " " + std::to_string(rename.y + rename.height - kFrame - kRenameClientHeight + (kNameBox.top + kNameBox.bottom) / 2) +
        " click 1 key End shift+Home ctrl+c");
  return Eventually(
      [&] {
        return !Shell(display + " timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null").empty();
      },
      testsupport::kRealWaitMs);
}

TEST(EnvironmentWrites, EveryWriteOfAStartAndItsEndSeesTheProcessAlone) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "xclip", "dbus-daemon"}); !why.empty()) GTEST_SKIP() << why;
  enum class Extra { None, Copy, Sound };
  const struct {
    const char* what;
    const char* config;
    const char* inputMethod;  // named in the environment, on a session bus of its own; none if empty
    Extra extra;
    int signal;  // how the program is asked to end
  } rows[] = {
      {"the grid console, ibus named, a copy made", "[config]\nsoftwareType=1\n", "ibus", Extra::Copy, SIGTERM},
      {"the grid console, no input method, a copy made", "[config]\nsoftwareType=1\n", "", Extra::Copy, SIGHUP},
      {"the splicing console, fcitx named", "[config]\nsoftwareType=2\n", "fcitx5", Extra::None, SIGINT},
      {"the hybrid-matrix console, no input method", "[config]\nsoftwareType=3\n", "", Extra::None, SIGTERM},
      {"the video chooser with its sound", "[config]\nsoftwareChooseMode=3\n", "", Extra::Sound, SIGTERM},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    XServer server;
    ASSERT_EQ(server.Start(true), "");
    const fs::path exe = ProgramIn("environment-writes", row.config, VW_ENVIRONMENT_WRITES_PROGRAM);
    const fs::path folder = exe.parent_path(), writes = folder / "writes.txt";
    std::map<std::string, std::string> changes{{"VW_ENVIRONMENT_WRITES", writes.string()}};
    std::unique_ptr<testsupport::InputMethodSession> session;
    if (*row.inputMethod) {
      if (std::string(row.inputMethod) == "ibus")
        session = std::make_unique<testsupport::IbusSession>();
      else
        session = std::make_unique<testsupport::Fcitx5Session>();
      // Named and its bus there; the input method itself need not run for its follower to look.
      if (std::string why = session->Prepare(server.Name()); !why.empty()) GTEST_SKIP() << why;
      for (const std::string& entry : session->ClientEnvironment())
        changes.insert({entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1)});
      changes.erase("DISPLAY");
    }
    if (row.extra == Extra::Sound) {
      WriteVideoWithSound(folder / "lo.wmv");
      changes["SDL_AUDIODRIVER"] = "disk";
      changes["SDL_DISKAUDIOFILE"] = (folder / "played.raw").string();
    }
    Process program({exe.string()}, OwnEnvironment(server, folder, changes));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(Eventually([&] { return ConsoleWindow(server.Name()).width >= 720; }, kStartMs)) << program.Output();
    if (row.extra == Extra::Copy) {
      EXPECT_TRUE(CopyASceneName(server)) << "the copy reached no other client";
    }
    if (row.extra == Extra::Sound) {
      EXPECT_TRUE(Eventually([&] { return fs::exists(folder / "played.raw") && fs::file_size(folder / "played.raw") > 0; },
                             testsupport::kRealWaitMs))
          << "no sound played";
    }
    program.Signal(row.signal);
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
    EXPECT_EQ(Describe(program.Status()), "exit status 0") << program.Output();

    std::ifstream in(writes);
    std::vector<std::string> lines, beside;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
      if (line.rfind("1 ", 0) != 0) beside.push_back(line);
    }
    // The recorder is there: the start's own writes, made before its first thread, are seen.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1 setenv DBUS_SESSION_BUS_ADDRESS"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(beside.empty()) << "writes beside other threads (threads, call, variable): "
                                << ::testing::PrintToString(beside);
    server.Stop();
    session.reset();
    fs::remove_all(folder);
  }
}

// A bus that takes its clients and never says a word: a socket that is listened on and never read,
// as a daemon that hangs leaves it.
class SilentSocket {
 public:
  explicit SilentSocket(const fs::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 64) != 0) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
    }
  }
  ~SilentSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;
  bool Listening() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The command that starts `exe` where the kernel shows the process nothing of itself in
// /proc/self/status, as a sandbox that masks /proc does: in a mount namespace of its own, the file
// covered by an empty one. Empty, with the reason, where that cannot be done here.
std::vector<std::string> WithItsStatusMasked(const fs::path& exe, std::string& why) {
  const std::string unshare = geteuid() == 0 ? "-m" : "-rm";
  if (!testsupport::OnPath("unshare") ||
      Shell("unshare " + unshare + " sh -c 'mount --bind /dev/null /proc/$$/status && exec wc -c </proc/self/status'") !=
          "0\n")
    return why = "no mount namespace of its own with /proc/self/status masked can be made here", std::vector<std::string>{};
  // unshare and the shell exec the program in the end: its process is the one started.
  return {"/usr/bin/env", "unshare", unshare, "sh", "-c", "mount --bind /dev/null /proc/$$/status && exec \"$0\"",
          exe.string()};
}

TEST(FrozenSessionBus, TheConsoleShowsAndOneSigtermEndsIt) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "dbus-daemon"}); !why.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    bool daemonStopped;  // else a socket that never answers
    const char* inputMethod;
    bool statusMasked;  // the process's /proc/self/status reads empty: it cannot count its threads
  } rows[] = {
      {"a socket that never answers, no input method", false, "", false},
      {"a bus daemon stopped, no input method", true, "", false},
      {"a bus daemon stopped, ibus named", true, "ibus", false},
      {"a socket that never answers, /proc/self/status masked", false, "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> command;
    XServer server;
    ASSERT_EQ(server.Start(true), "");
    const fs::path exe = ProgramIn("frozen-bus", "[config]\nsoftwareType=1\n");
    const fs::path folder = exe.parent_path(), socket = folder / "bus";
    command = {exe.string()};
    if (row.statusMasked) {
      std::string why;
      command = WithItsStatusMasked(exe, why);
      if (command.empty()) {
        ADD_FAILURE() << why;
        continue;
      }
    }
    std::unique_ptr<SilentSocket> silent;
    pid_t daemon = -1;
    if (row.daemonStopped) {
      std::ofstream(folder / "session.conf")
          << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig><type>session</type><listen>unix:path="
          << socket.string()
          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
             "<allow own=\"*\"/></policy></busconfig>\n";
      daemon = testsupport::StartTiedToThisProgram(
          {"dbus-daemon", "--config-file=" + (folder / "session.conf").string(), "--nofork", "--nopidfile"},
          Environment({}));
      ASSERT_GT(daemon, 0);
      ASSERT_TRUE(Eventually([&] { return fs::exists(socket); }, testsupport::kRealWaitMs)) << "no bus";
      ::kill(daemon, SIGSTOP);
    } else {
      silent = std::make_unique<SilentSocket>(socket);
      ASSERT_TRUE(silent->Listening());
    }
    std::map<std::string, std::string> changes{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string()}};
    if (*row.inputMethod) {
      changes["GTK_IM_MODULE"] = changes["QT_IM_MODULE"] = row.inputMethod;
      changes["XMODIFIERS"] = std::string("@im=") + row.inputMethod;
    }
    Process program(command, OwnEnvironment(server, folder, changes));
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(Eventually([&] { return ConsoleWindow(server.Name()).width > 900; }, kStartMs))
        << "no console " << kStartMs << " ms after the start\n"
        << program.Output();
    const SigtermEnd end = EndOnSigterm(program, kPromptEndMs);
    EXPECT_TRUE(end.ended) << "still running " << kPromptEndMs << " ms after one SIGTERM";
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
    EXPECT_EQ(Describe(program.Status()), "exit status 0") << program.Output();
    if (daemon > 0) {
      ::kill(daemon, SIGKILL);
      ::kill(daemon, SIGCONT);
      waitpid(daemon, nullptr, 0);
    }
    server.Stop();
    fs::remove_all(folder);
  }
}

// Whether the process runs a thread of that name.
bool RunsThread(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) return true;
  }
  return false;
}

// A start whose display never answers (its X server stopped, as a hung one is): the request to end
// is held for a display that never comes, and ends the stuck start on the spot, as the signal would
// without the program, within the bound an end has.
TEST(StuckStart, OneSigtermEndsAStartWhoseXServerNeverAnswers) {
  if (std::string why = MissingTools({"Xvfb"}); !why.empty()) GTEST_SKIP() << why;
  XServer server;
  ASSERT_EQ(server.Start(true), "");
  const fs::path exe = ProgramIn("stuck-start", "[config]\nsoftwareType=1\n");
  ::kill(server.Pid(), SIGSTOP);
  Process program({exe.string()}, OwnEnvironment(server, exe.parent_path(), {}));
  ASSERT_TRUE(program.Started());
  EXPECT_TRUE(Eventually([&] { return RunsThread(program.Pid(), "x-connect"); }, kStartMs)) << "the opening never began";
  program.Signal(SIGTERM);
  EXPECT_TRUE(program.WaitEnd(kUnansweredMs + kPromptEndMs))
      << "still running " << kUnansweredMs + kPromptEndMs << " ms after one SIGTERM";
  EXPECT_EQ(Describe(program.Status()), std::string("killed by ") + strsignal(SIGTERM)) << program.Output();
  program.Signal(SIGKILL);
  program.WaitEnd(kPromptEndMs);
  ::kill(server.Pid(), SIGCONT);
  server.Stop();
  fs::remove_all(exe.parent_path());
}

}  // namespace
