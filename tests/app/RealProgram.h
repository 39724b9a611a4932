#pragma once
// The program started as a user starts it, on an X server of the test's own: a child process with
// its output captured, its environment and folder, and the waits such tests use. Every wait has a
// deadline.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Tcp.h"
#include "tests/support/Artifacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/X11.h"

extern char** environ;

namespace realprogram {

namespace fs = std::filesystem;
using testsupport::OnPath;
using testsupport::Shell;

using Clock = std::chrono::steady_clock;

// How soon the program must be gone once told to end: what is checked is that it does not hang,
// so the bound leaves room for a machine busy with other work, on which an ending that takes a
// fraction of a second alone can take seconds. Under the address sanitizer its leak check at exit
// alone takes over a second more, and the thread sanitizer slows every step several times.
// How long the program may take to show its window, or the script to start it: seconds alone,
// and far more while the machine builds and tests other things.
constexpr int kStartMs = 30000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPromptEndMs = 12000;
#else
constexpr int kPromptEndMs = 6000;
#endif

// A request to end that the program leaves unanswered (its X server stopped) ends it this long
// after, in the program's own time, which a thread waiting on a server counts whole.
constexpr int kUnansweredMs = 5000;

// The program's windows are found by their class, the program's name: their titles are the
// windows' own Chinese captions, which change with the window the start-up leads to.
constexpr const char* kWindowClass = "videowall";

inline bool Eventually(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// The environment of this process with some variables changed; an empty value removes one.
inline std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) env.push_back(name + "=" + value);
  return env;
}

using testsupport::Process;

inline std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The program on a given X server, SDL left to find it as it finds a desktop.
inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of the keys of one section of a profile file, as bytes.
inline std::map<std::string, std::string> Section(const fs::path& file, const std::string& section) {
  std::ifstream in(file, std::ios::binary);
  std::map<std::string, std::string> keys;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
    } else if (const std::size_t eq = line.find('='); inside && eq != std::string::npos) {
      keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return keys;
}

// What the kernel counts for a thread: the time it ran, and the time it was ready to run but waited
// for a processor, which other work on a busy machine takes from it.
struct ThreadTimes {
  bool known = false;
  long long ranNs = 0, waitedNs = 0;
};

// A process's main thread (the program's runs its message loop and its end); readable until the
// process is reaped.
inline ThreadTimes MainThreadTimes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  ThreadTimes t;
  t.known = static_cast<bool>(in >> t.ranNs >> t.waitedNs);
  return t;
}

// True once the program has ended, within `timeoutMs`, left unreaped so that the kernel's figures
// for it can still be read.
inline bool EndedUnreaped(testsupport::Process& program, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(program.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == program.Pid())
      return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    program.Output();  // read on, so that what it writes as it ends never waits for us
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// How the program ended after SIGTERM: whether it did within `timeoutMs`, how long after the
// signal, and how much of that its main thread, which runs the message loop and the end, spent
// ready to run and waiting for a processor (0 where the kernel keeps no such figures, so that the
// whole time counts). A busy machine stretches the end several times over; the work the request
// leaves to do and any wait the program makes count whole in `OwnMs`.
struct SigtermEnd {
  bool ended = false;
  long long endedMs = 0, waitedMs = 0;
  long long OwnMs() const { return endedMs - waitedMs; }
};
inline SigtermEnd EndOnSigterm(testsupport::Process& program, int timeoutMs) {
  const ThreadTimes at = MainThreadTimes(program.Pid());
  const auto asked = std::chrono::steady_clock::now();
  program.Signal(SIGTERM);
  SigtermEnd end;
  end.ended = EndedUnreaped(program, timeoutMs);
  end.endedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
  const ThreadTimes last = MainThreadTimes(program.Pid());
  end.waitedMs = at.known && last.known ? (last.waitedNs - at.waitedNs) / 1000000 : 0;
  return end;
}

inline std::vector<std::string> ProgramEnvironment(const std::string& display) {
  return Environment({{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"VW_DISPLAY", ""}});
}

inline bool WindowShown(const std::string& display, const std::string& authority = {}) {
  std::string env = "DISPLAY=" + display + (authority.empty() ? "" : " XAUTHORITY='" + authority + "'");
  return !Shell(env + " xdotool search --onlyvisible --class '" + kWindowClass + "'").empty();
}

// A window of the program the server shows, where it lies.
struct Geometry {
  unsigned long window = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int screen = 0;  // of the server's screens, the one that holds it
};

// The windows of the program (or of another program, by its class) the server shows, each with
// where it lies.
inline std::vector<Geometry> ShownWindows(const std::string& display, const std::string& windowClass = kWindowClass) {
  std::vector<Geometry> shown;
  const std::string env = "DISPLAY=" + display;
  const std::string found = Shell(env + " xdotool search --onlyvisible --class '" + windowClass + "'");
  for (std::size_t at = 0; at < found.size();) {
    std::size_t end = found.find('\n', at);
    if (end == std::string::npos) end = found.size();
    const std::string id = found.substr(at, end - at);
    at = end + 1;
    if (id.empty()) continue;
    std::map<std::string, int> g;
    const std::string shell = Shell(env + " xdotool getwindowgeometry --shell " + id);
    for (std::size_t p = 0; p < shell.size();) {
      std::size_t e = shell.find('\n', p), eq = shell.find('=', p);
      if (eq < e) g[shell.substr(p, eq - p)] = std::atoi(shell.substr(eq + 1, e - eq - 1).c_str());
      p = e == std::string::npos ? shell.size() : e + 1;
    }
    shown.push_back({std::stoul(id), g["X"], g["Y"], g["WIDTH"], g["HEIGHT"], g["SCREEN"]});
  }
  return shown;
}

// The largest window of the program the server shows: the console (the boot window is smaller).
inline Geometry ConsoleWindow(const std::string& display) {
  Geometry best;
  for (const Geometry& g : ShownWindows(display))
    if (g.width * g.height > best.width * best.height) best = g;
  return best;
}

// The window the program shows beside `main` (the dialog it has just opened), once it shows two;
// false when it does not within the real-window wait.
inline bool AwaitWindowBeside(const std::string& display, const Geometry& main, Geometry& beside) {
  return Eventually(
      [&] {
        const std::vector<Geometry> shown = ShownWindows(display);
        for (const Geometry& g : shown)
          if (g.window != main.window) beside = g;
        return shown.size() == 2;
      },
      testsupport::kRealWaitMs);
}

// Tests that need real windows say why they cannot run, once for all.
inline std::string MissingTools(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (!OnPath(tool)) return std::string(tool) + " is not installed";
  return {};
}

// The program (or a build of it for a test, `program`) in a folder of the test's own with the given
// "cfg.ini": a link of its own there, since it reads the file beside itself.
inline fs::path ProgramIn(const std::string& hint, const std::string& config, const char* program = VW_PROGRAM) {
  const fs::path folder = testsupport::TempDir(hint);
  const fs::path exe = folder / "videowall";
  std::error_code linked;
  fs::create_hard_link(program, exe, linked);
  if (linked) fs::copy_file(program, exe);
  std::ofstream(folder / "cfg.ini") << config;
  return exe;
}

// The program's serial ports as it finds them, COM1, COM2, ...: the ports the kernel lists with a
// device behind them. The command that starts the program in a mount namespace of its own where
// the kernel's list holds one such port for each line, tty1, tty2, ..., whose device nodes (the
// virtual consoles' nodes, which every Linux has) are the lines; nothing outside it sees the
// change. Empty, with the reason, when that cannot be done here.
inline std::vector<std::string> OnSerialPorts(const std::string& exe, const std::vector<std::string>& lines,
                                              std::string& why) {
  const std::string unshare = geteuid() == 0 ? "-m" : "-rm";
  if (!OnPath("unshare") || Shell("unshare " + unshare + " echo ok") != "ok\n")
    return why = "no mount namespace of its own can be made here (unshare " + unshare + ")", std::vector<std::string>{};
  const fs::path sys = testsupport::TempDir("serial-ports-tty");
  std::string mounts = "mount --bind '" + sys.string() + "' /sys/class/tty";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string name = "tty" + std::to_string(i + 1);
    if (!fs::exists("/dev/" + name)) return why = "/dev/" + name + " is missing", std::vector<std::string>{};
    fs::create_directories(sys / name / "device");
    mounts += " && mount --bind '" + lines[i] + "' /dev/" + name;
  }
  // unshare and the shell exec the program in the end: its process is the one started.
  return {"/usr/bin/env", "unshare", unshare, "sh", "-c", mounts + " && exec \"$0\"", exe};
}

// What a peer hears, in hex: at least `atLeast` bytes, waited for as long as a real window is,
// then whatever follows until the peer has been quiet for `quietMs`.
inline std::string Heard(platform::TcpConnection& peer, std::size_t atLeast, int quietMs = 300) {
  std::string hex;
  std::size_t count = 0;
  unsigned char buf[256];
  for (;;) {
    const int waitMs = count < atLeast ? testsupport::kRealWaitMs : quietMs;
    const long n = peer.Receive(buf, sizeof buf, static_cast<std::uint32_t>(waitMs));
    if (n <= 0) return hex;
    for (long i = 0; i < n; ++i, ++count) {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%s%02X", hex.empty() ? "" : " ", buf[i]);
      hex += byte;
    }
  }
}

// A box on the screen, in the screen's pixels.
struct ScreenBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The grid console's client area in its window, and in that area the scene rename button. The
// rename's client area (300 x 112) lies inside a frame of 3 pixels; its name box is at (16, 36),
// 268 x 21, and its 修改 button at (104, 72), 86 x 28.
constexpr int kClientX = 4, kClientY = 42;
constexpr int kRenameX = 817, kRenameY = 477;
// The splice button, and the administrator's button, which opens the login window.
constexpr int kSpliceX = 884, kSpliceY = 275;
constexpr int kAdministratorX = 498, kAdministratorY = 109;
constexpr int kFrame = 3, kRenameClientHeight = 112;
constexpr ScreenBox kNameBox{16, 36, 284, 57};
constexpr int kOkX = 104 + 43, kOkY = 72 + 14;
// The rename's Cancel, from the bottom right of its client area, inside the frame.
constexpr int kCancelFromRight = 300 - 241 + kFrame, kCancelFromBottom = 112 - 86 + kFrame;
// The grid console's language button in its window: the system page's last button, beside the
// administrator's.
constexpr int kLanguageX = kAdministratorX + 704 - 432, kLanguageY = kAdministratorY;

// The grid console in a folder of its own (`hint`), its home there too, started on `display` while
// another program (the test) holds the settings folder's lock, which is let go as this goes.
// `more`: further changes to its environment.
class GridConsoleBehindTheLock {
 public:
  GridConsoleBehindTheLock(const std::string& hint, const std::string& display,
                           const std::map<std::string, std::string>& more = {})
      : exe_(ProgramIn(hint, "[config]\nsoftwareType=1\n")) {
    fs::create_directories(Folder() / "home");
    lock_ = open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) return;
    std::map<std::string, std::string> changes = {{"DISPLAY", display},
                                                  {"WAYLAND_DISPLAY", ""},
                                                  {"SDL_VIDEODRIVER", ""},
                                                  {"VW_DISPLAY", ""},
                                                  {"HOME", (Folder() / "home").string()},
                                                  {"XDG_CACHE_HOME", ""},
                                                  {"XDG_CONFIG_HOME", ""}};
    for (const auto& [name, value] : more) changes[name] = value;
    program_ = std::make_unique<testsupport::Process>(std::vector<std::string>{exe_.string()}, Environment(changes));
  }
  ~GridConsoleBehindTheLock() {
    LetGo();
    program_.reset();
    fs::remove_all(Folder());
  }
  GridConsoleBehindTheLock(const GridConsoleBehindTheLock&) = delete;
  GridConsoleBehindTheLock& operator=(const GridConsoleBehindTheLock&) = delete;

  // Whether it was started, with the lock held; then the program's window once it shows.
  bool Started() const { return program_ && program_->Started(); }
  testsupport::Process& Program() { return *program_; }
  fs::path Folder() const { return exe_.parent_path(); }
  void LetGo() {
    if (lock_ >= 0) close(lock_);  // closing lets the lock go
    lock_ = -1;
  }

 private:
  fs::path exe_;
  int lock_ = -1;
  std::unique_ptr<testsupport::Process> program_;
};

// The language chosen on the grid console shown on `display` while another program holds the
// settings folder's lock: the choice is kept, to be written once the lock is let go or the program
// ends, and the box that says a restart shows it is answered. Empty, or what went wrong.
inline std::string ChooseALanguageKeptBehindTheLock(testsupport::Process& program, const std::string& display) {
  const Geometry console = ConsoleWindow(display);
  Shell("DISPLAY=" + display + " xdotool mousemove " + std::to_string(console.x + kClientX + kLanguageX) + " " +
        std::to_string(console.y + kClientY + kLanguageY) + " click 1");
  if (!Eventually([&] { return program.Output().find("is kept and written once it lets go") != std::string::npos; },
                  testsupport::kRealWaitMs))
    return "the language chosen was not kept\n" + program.Output();
  if (!Eventually([&] { return ShownWindows(display).size() == 2; }, testsupport::kRealWaitMs))
    return "no box said a restart shows it\n" + program.Output();
  Shell("DISPLAY=" + display + " xdotool key Return");
  if (!Eventually([&] { return ShownWindows(display).size() == 1; }, testsupport::kRealWaitMs))
    return "the box stayed\n" + program.Output();
  return {};
}

// The ways a desktop or an operator ends a console: its close box, a signal as a shutdown, Ctrl+C or
// a session going away sends it, its X server killed or stopped (then SIGTERM), or the splicing
// console's 文件 → 退出 (the menu bar's first item, above the client area; 退出 is the second of the
// two items it drops down).
enum class WayOut { CloseBox, Sigterm, Sigint, Sighup, ServerKilled, ServerStoppedThenSigterm, MenuExit };

// Begins that end of `program`, whose console `console` shows on `server`; the bound it has, a
// request the stopped server leaves unanswered ending within its own. `stopped` is set where the
// server was stopped, for the caller to let it go on.
inline int BeginWayOut(WayOut way, testsupport::Process& program, const testsupport::XServer& server,
                       const Geometry& console, bool& stopped) {
  const std::string xdotool = "DISPLAY=" + server.Name() + " xdotool ";
  auto clickAt = [&](int x, int y) {
    Shell(xdotool + "mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  };
  switch (way) {
    case WayOut::CloseBox: clickAt(console.x + console.width - 12, console.y + 11); break;  // the caption's last button
    case WayOut::Sigterm: program.Signal(SIGTERM); break;
    case WayOut::Sigint: program.Signal(SIGINT); break;
    case WayOut::Sighup: program.Signal(SIGHUP); break;
    case WayOut::ServerKilled: ::kill(server.Pid(), SIGKILL); break;
    case WayOut::ServerStoppedThenSigterm:
      ::kill(server.Pid(), SIGSTOP);
      stopped = true;
      program.Signal(SIGTERM);
      return kUnansweredMs + kPromptEndMs;
    case WayOut::MenuExit: {
      clickAt(console.x + kClientX + 19, console.y + kClientY - 10);
      Geometry menu;
      if (AwaitWindowBeside(server.Name(), console, menu)) clickAt(menu.x + menu.width / 2, menu.y + menu.height * 3 / 4);
      break;
    }
  }
  return kPromptEndMs;
}

// The text area of a text box on the screen of `display` (the box's frame included in `box`):
// inside its frame and left of a button, as the X server shows it.
inline std::vector<std::uint32_t> TextAreaPixels(const std::string& display, const ScreenBox& box, ScreenBox* area = nullptr) {
  const ScreenBox a{box.left + 3, box.top + 3, box.left + 150, box.bottom - 3};
  if (area) *area = a;
  const testsupport::Screenshot shot = testsupport::GrabScreen(display);
  std::vector<std::uint32_t> pixels;
  for (int y = a.top; y < a.bottom && y < shot.height; ++y)
    for (int x = a.left; x < a.right && x < shot.width; ++x) pixels.push_back(shot.At(x, y));
  return pixels;
}

// Where the box's text area holds pixels unlike its background (its commonest colour): right < 0
// when nowhere.
inline ScreenBox InkIn(const std::string& display, const ScreenBox& box) {
  ScreenBox a;
  const std::vector<std::uint32_t> pixels = TextAreaPixels(display, box, &a);
  std::map<std::uint32_t, int> counts;
  for (std::uint32_t p : pixels) ++counts[p];
  std::uint32_t background = 0;
  for (const auto& [colour, n] : counts)
    if (n > counts[background]) background = colour;
  ScreenBox ink{1 << 20, 1 << 20, -1, -1};
  const int width = a.right - a.left;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == background) continue;
    const int x = a.left + static_cast<int>(i) % width, y = a.top + static_cast<int>(i) / width;
    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
  }
  return ink;
}

// Whether the box shows no text: at most the caret, as it blinks.
inline bool ShowsNoText(const std::string& display, const ScreenBox& box) {
  const ScreenBox ink = InkIn(display, box);
  return ink.right - ink.left <= 2;
}

}  // namespace realprogram
