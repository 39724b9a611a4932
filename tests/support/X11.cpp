#include "tests/support/X11.h"

#include "tests/support/Artifacts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#ifdef VW_TEST_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/extensions/Xfixes.h>
#endif

extern char** environ;

namespace testsupport {

using Clock = std::chrono::steady_clock;

namespace {

// Where a program on PATH lies, or nothing.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Starts a server process (argv[0] is looked up on PATH) with its output thrown away, closing
// `closeFd` in it. The kernel sends it SIGTERM once the thread that started it is gone, which is
// when the test program is, however it ended: a server of a test killed at its time-out would
// otherwise run on with nobody to end it. Servers are started from the test's main thread, which
// lives as long as the program. Nothing that allocates runs between fork and exec: the test
// program may have other threads.
pid_t SpawnTiedToThisProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                             int closeFd = -1) {
  const std::string path = FindOnPath(argv.at(0));
  if (path.empty()) return -1;
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The starter may have ended between the fork and the line above: nobody would send the signal.
  if (getppid() != parent) _exit(127);
  // The test program may block or ignore the signals the server is ended with; exec keeps both.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  if (closeFd >= 0) close(closeFd);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  execve(path.c_str(), args.data(), env.data());
  _exit(127);
}

// This process's environment, with DISPLAY set to `display` unless that is empty.
std::vector<std::string> Environment(const std::string& display = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (display.empty() || std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

// Ends a process this one started: SIGTERM, then SIGKILL when it has not ended within two seconds.
void EndChild(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

#ifdef VW_TEST_XLIB
// The server gives its keyboard the map of the device that typed last, and tells every client of
// the change: the first key faked through XTEST switches it, once in the server's life. A window
// manager told of it lets go of every key it binds and takes them back one by one (openbox, a round
// trip each), and a key typed meanwhile, Alt+Tab in the middle of a test, reaches the window that
// has the focus instead. The switch is made here, before any client is there to be told.
void TypeOnTheTestKeyboard(const std::string& display) {
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return;
  int event = 0, error = 0, major = 0, minor = 0;
  if (XTestQueryExtension(server, &event, &error, &major, &minor)) {
    // Shift, which types nothing and locks nothing, to a screen that no client watches yet.
    const KeyCode shift = XKeysymToKeycode(server, XK_Shift_L);
    XTestFakeKeyEvent(server, shift, True, CurrentTime);
    XTestFakeKeyEvent(server, shift, False, CurrentTime);
  }
  XSync(server, False);
  XCloseDisplay(server);
}

// A manager names itself on the root window before it serves the windows that map; a window that
// mapped in between was seen never to be managed, and a program waiting for it to show would wait
// for ever. A window of the test's own is mapped until the manager puts it into a frame.
bool ManagesNewWindows(const std::string& display, Clock::time_point deadline) {
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  const Window root = DefaultRootWindow(server);
  const Window probe = XCreateSimpleWindow(server, root, 0, 0, 1, 1, 0, 0, 0);
  auto framed = [&] {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    const bool ok = XQueryTree(server, probe, &rootReturn, &parent, &children, &count);
    if (children) XFree(children);
    return ok && parent != root;
  };
  bool managed = false;
  while (!managed && Clock::now() < deadline) {
    XMapWindow(server, probe);
    XSync(server, False);
    const auto retry = std::min(deadline, Clock::now() + std::chrono::milliseconds(500));
    while (!(managed = framed()) && Clock::now() < retry) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!managed) {
      XUnmapWindow(server, probe);
      XSync(server, False);
    }
  }
  XDestroyWindow(server, probe);
  XSync(server, False);
  XCloseDisplay(server);
  return managed;
}
#endif

}  // namespace

pid_t StartTiedToThisProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  return SpawnTiedToThisProgram(argv, environment);
}

bool OnPath(const std::string& program) { return !FindOnPath(program).empty(); }

std::string StartForRealWindows(XServer& server) {
  std::string why = server.Start();
  if (why.empty() && !OnPath("xdotool")) why = "xdotool is not installed (package xdotool)";
  if (why.empty() && !OnPath("xwd")) why = "xwd is not installed (package x11-apps)";
  return why;
}

// Output of a shell command, or nothing when it fails.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

std::string XServer::Start(bool privateServer, const std::vector<std::string>& options) {
  private_ = privateServer;
  // Real-window tests drive the pointer and the keyboard and take the focus: on the desktop the
  // user works on, or on a server other tests drive at the same time, each would disturb the other.
  // So every test program has a server of its own unless VW_TEST_DISPLAY names one to watch them
  // on (then run them one at a time: ctest -j1). The suite's own server is named there too, so that
  // a process the test starts (a death test's child) uses it instead of starting one of its own,
  // which would outlive the child.
  if (const char* d = std::getenv("VW_TEST_DISPLAY"); d && *d && !privateServer) {
    name_ = d;
    setenv("DISPLAY", d, 1);
    return {};
  }
  if (!OnPath("Xvfb")) return "Xvfb is not installed (package xvfb)";
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  // Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
  std::string fd = std::to_string(fds[1]);
  std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  // -noreset: each test opens and closes its own display, and a server resetting after the
  // last client leaves refuses the next one for a moment.
  // -extension GLX: the program draws through shared-memory images and never asks for GL, and the
  // server's GLX loads the software GL driver at every start: 0.3 to 0.4 s of its CPU time and one
  // to two seconds before it answers on a busy machine, paid by every real-display test. Without
  // it the server offers the same default visual (and a 32-bit one for the compositor) but not
  // GL's several hundred.
  std::vector<std::string> argv{"Xvfb",     "-displayfd", fd,         "-screen", "0", screen,
                                "-nolisten", "tcp",       "-noreset", "-extension", "GLX"};
  argv.insert(argv.end(), options.begin(), options.end());
  if (const char* more = std::getenv("VW_TEST_XVFB_OPTIONS")) {
    std::istringstream words(more);
    for (std::string word; words >> word;) argv.push_back(word);
  }
  pid_ = SpawnTiedToThisProgram(argv, Environment(), fds[0]);
  close(fds[1]);
  if (pid_ <= 0) {
    close(fds[0]);
    pid_ = 0;
    return "cannot start Xvfb";
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 100) <= 0) continue;
    char c[16];
    ssize_t n = read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Stop();
    return "Xvfb did not come up within 10 s";
  }
  number.pop_back();
  name_ = ":" + number;
#ifdef VW_TEST_XLIB
  TypeOnTheTestKeyboard(name_);
#endif
  if (!private_) {
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("VW_TEST_DISPLAY", name_.c_str(), 1);
  }
  own_ = true;
  return {};
}

void XServer::UseScreen(int screen) {
  const std::size_t number = name_.rfind(':');
  if (number == std::string::npos) return;
  name_ = name_.substr(0, name_.find('.', number)) + "." + std::to_string(screen);
}

void XServer::Stop() {
  StopCompositor();
  StopWindowManager();
  if (pid_ <= 0) return;
  EndChild(pid_);
  if (own_ && !private_) {
    unsetenv("DISPLAY");
    unsetenv("VW_TEST_DISPLAY");
  }
  own_ = false;
}

#ifdef VW_TEST_XLIB
namespace {

// What a desktop helper does to a display, as its messages say it: "manage", "managing".
struct HelperDoes {
  const char* verb;
  const char* doing;
};

// Starts a desktop helper (a window or compositing manager) on `display` and waits until `runs`
// sees it at work, with its pid in `pid` (0 when it never started or ended on its own). Empty
// once it works, else why not; a helper still running past the deadline is for the caller to stop.
std::string StartDesktopHelper(const std::vector<std::string>& argv, const std::string& display,
                               bool (*runs)(const std::string&), HelperDoes does,
                               Clock::time_point deadline, pid_t& pid) {
  const std::string& name = argv.front();
  pid = SpawnTiedToThisProgram(argv, Environment(display));
  if (pid <= 0) {
    pid = 0;
    return "cannot start " + name;
  }
  while (!runs(display)) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      return name + " ended without " + does.doing + " " + display;
    }
    if (Clock::now() >= deadline)
      return name + " did not " + does.verb + " " + display + " within " + std::to_string(kRealWaitMs / 1000) + " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

}  // namespace
#endif

std::string XServer::StartWindowManager(const std::vector<std::string>& command, const std::string& package) {
  const std::string& manager = command.front();
  if (name_.empty()) return "no X server to manage";
  if (WindowManagerRuns(name_)) return {};
  if (!OnPath(manager)) return manager + " is not installed (package " + package + ")";
#ifndef VW_TEST_XLIB
  return "the tests were built without Xlib, which tells when the window manager runs";
#else
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRealWaitMs);
  const std::string failed =
      StartDesktopHelper(command, name_, WindowManagerRuns, {"manage", "managing"}, deadline, wmPid_);
  if (!failed.empty()) {
    StopWindowManager();
    return failed;
  }
  if (!ManagesNewWindows(name_, deadline)) {
    StopWindowManager();
    return manager + " did not manage a new window on " + name_ + " within " + std::to_string(kRealWaitMs / 1000) + " s";
  }
  return {};
#endif
}

void XServer::StopWindowManager() {
  if (wmPid_ <= 0) return;
  EndChild(wmPid_);
#ifdef VW_TEST_XLIB
  // The manager gives its windows back to the root as it ends; the next test starts once the
  // root window is free of it.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (WindowManagerRuns(name_) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
#endif
}

bool XServer::Managed() const { return !name_.empty() && WindowManagerRuns(name_); }

std::string XwaylandDesktop::Start() {
  for (const char* tool : {"weston", "Xwayland"})
    if (!OnPath(tool)) return std::string(tool) + " is not installed (package " + (tool[0] == 'w' ? "weston" : "xwayland") + ")";
#ifndef VW_TEST_XLIB
  return "the tests were built without Xlib, which tells when Xwayland takes clients";
#else
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  if (std::string why = host_.Start(true, {"-screen", "0", size + "x24"}); !why.empty()) return why;
  const std::string runtime = TempDir("xwayland-runtime");
  chmod(runtime.c_str(), 0700);  // weston refuses a runtime folder others may enter
  const std::string log = runtime + "/weston.log";
  std::vector<std::string> env;
  for (const std::string& e : Environment(host_.Name()))
    if (e.rfind("WAYLAND_DISPLAY=", 0) != 0 && e.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(e);
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  // Drawn without GL, which costs a machine with no graphics card far more; no idle blanking.
  westonPid_ = SpawnTiedToThisProgram({"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                                       "--socket=vw-" + std::to_string(getpid()), "--width=" + std::to_string(kWidth),
                                       "--height=" + std::to_string(kHeight), "--idle-time=0", "--log=" + log},
                                      env);
  if (westonPid_ <= 0) {
    westonPid_ = 0;
    Stop();
    return "cannot start weston";
  }
  // weston names the display its Xwayland takes clients on in its log; Xwayland itself starts with
  // the first client.
  const std::string said = "xserver listening on display ";
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRealWaitMs);
  std::string text;
  while (Clock::now() < deadline) {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (const std::size_t at = text.find(said); at != std::string::npos && text.find('\n', at) != std::string::npos) {
      name_ = text.substr(at + said.size(), text.find('\n', at) - at - said.size());
      break;
    }
    if (waitpid(westonPid_, nullptr, WNOHANG) == westonPid_) {
      westonPid_ = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  while (!name_.empty() && !keeper_ && Clock::now() < deadline) {
    keeper_ = XOpenDisplay(name_.c_str());
    if (!keeper_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!keeper_) {
    const std::string last = text.substr(text.rfind('\n', text.size() > 1 ? text.size() - 2 : 0) + 1);
    Stop();
    return name_.empty() ? "weston started no Xwayland within " + std::to_string(kRealWaitMs / 1000) + " s: " + last
                         : "Xwayland on " + name_ + " took no client";
  }
  setenv("DISPLAY", name_.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  return {};
#endif
}

void XwaylandDesktop::Stop() {
#ifdef VW_TEST_XLIB
  if (keeper_) XCloseDisplay(static_cast<Display*>(keeper_));
#endif
  keeper_ = nullptr;
  // weston ends its Xwayland as it ends.
  EndChild(westonPid_);
  host_.Stop();
  if (!name_.empty()) unsetenv("DISPLAY");
  name_.clear();
}

bool ServerOffers(const std::string& display, const char* extension) {
#ifdef VW_TEST_XLIB
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  int opcode = 0, event = 0, error = 0;
  const bool offers = XQueryExtension(server, extension, &opcode, &event, &error);
  XCloseDisplay(server);
  return offers;
#else
  (void)display;
  (void)extension;
  return false;
#endif
}

std::string XServer::StartCompositor() {
  if (name_.empty()) return "no X server to composite";
  if (CompositorRuns(name_)) return {};
  if (!OnPath("xcompmgr")) return "xcompmgr is not installed (package xcompmgr)";
#ifndef VW_TEST_XLIB
  return "the tests were built without Xlib, which tells when the compositing manager runs";
#else
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRealWaitMs);
  const std::string failed =
      StartDesktopHelper({"xcompmgr"}, name_, CompositorRuns, {"composite", "compositing"}, deadline, cmPid_);
  if (!failed.empty()) StopCompositor();
  return failed;
#endif
}

void XServer::StopCompositor() {
  if (cmPid_ <= 0) return;
  EndChild(cmPid_);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (CompositorRuns(name_) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool CompositorRuns(const std::string& display) {
#ifdef VW_TEST_XLIB
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(server));
  const bool runs = XGetSelectionOwner(server, XInternAtom(server, name.c_str(), False)) != None;
  XCloseDisplay(server);
  return runs;
#else
  (void)display;
  return false;
#endif
}

bool WindowManagerRuns(const std::string& display) {
#ifdef VW_TEST_XLIB
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  const Window root = DefaultRootWindow(server);
  bool runs = false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(server, root, &attributes) && (attributes.all_event_masks & SubstructureRedirectMask)) {
    // The check window names itself as well, so that a stale one left by a manager that died is
    // not taken for a live one.
    const Atom check = XInternAtom(server, "_NET_SUPPORTING_WM_CHECK", False);
    auto checkOf = [&](Window w) -> Window {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      Window named = 0;
      if (XGetWindowProperty(server, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
              Success &&
          data && type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
      if (data) XFree(data);
      return named;
    };
    static bool failed;
    failed = false;
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
      failed = true;
      return 0;
    });
    const Window named = checkOf(root);
    runs = named && checkOf(named) == named;
    XSync(server, False);
    XSetErrorHandler(previous);
    runs = runs && !failed;
  }
  XCloseDisplay(server);
  return runs;
#else
  (void)display;
  return false;
#endif
}

namespace {

// A pixel of the server's as 0x00RRGGBB, by its visual's red, green and blue masks; channels of
// more or fewer bits than 8 scaled to the nearest 8-bit value.
std::uint32_t ToRgb(std::uint32_t pixel, const std::uint32_t (&masks)[3]) {
  std::uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t m = masks[c];
    if (!m) continue;
    const int shift = __builtin_ctz(m);
    const std::uint32_t v = (pixel & m) >> shift, max = m >> shift;
    rgb |= static_cast<std::uint32_t>((std::uint64_t{v} * 255 + max / 2) / max) << (16 - 8 * c);
  }
  return rgb;
}

}  // namespace

bool ParseXwd(const std::string& data, Screenshot& shot) {
  auto card = [&](std::size_t index) -> std::uint32_t {
    const auto* b = reinterpret_cast<const unsigned char*>(data.data()) + index * 4;
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
  };
  if (data.size() < 100 || card(1) != 7 || card(2) != 2 /* ZPixmap */) return false;
  std::uint32_t headerSize = card(0), width = card(4), height = card(5), byteOrder = card(7);
  std::uint32_t bpp = card(11), bytesPerLine = card(12), ncolors = card(19);
  std::uint32_t masks[3] = {card(14), card(15), card(16)};
  if (bpp != 16 && bpp != 24 && bpp != 32) return false;
  const std::uint32_t bytes = bpp / 8;
  std::size_t offset = headerSize + static_cast<std::size_t>(ncolors) * 12;
  if (data.size() < offset + static_cast<std::size_t>(bytesPerLine) * height) return false;
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* b = reinterpret_cast<const unsigned char*>(data.data()) + offset + y * bytesPerLine + x * bytes;
      std::uint32_t p = 0;
      for (std::uint32_t i = 0; i < bytes; ++i) p = byteOrder == 0 ? p | std::uint32_t{b[i]} << (8 * i) : p << 8 | b[i];
      shot.pixels[static_cast<std::size_t>(y) * width + x] = ToRgb(p, masks);
    }
  return true;
}

#ifdef VW_TEST_XLIB
namespace {

// The root window's pixels as the server holds them, or null.
XImage* RootImage(Display* server) {
  const Window root = DefaultRootWindow(server);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(server, root, &attributes)) return nullptr;
  return XGetImage(server, root, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
}

void Convert(XImage* image, Screenshot& shot) {
  const std::uint32_t masks[3] = {static_cast<std::uint32_t>(image->red_mask),
                                  static_cast<std::uint32_t>(image->green_mask),
                                  static_cast<std::uint32_t>(image->blue_mask)};
  shot.width = image->width;
  shot.height = image->height;
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.pixels[static_cast<std::size_t>(y) * shot.width + x] =
          ToRgb(static_cast<std::uint32_t>(XGetPixel(image, x, y)), masks);
}

}  // namespace
#endif

Screenshot GrabScreen(const std::string& display) {
  Screenshot shot;
  ParseXwd(Shell((display.empty() ? std::string() : "DISPLAY=" + display + " ") + "xwd -root -silent"), shot);
  return shot;
}

Screenshot GrabArea(const std::string& display, int left, int top, int width, int height) {
  Screenshot shot;
#ifdef VW_TEST_XLIB
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return shot;
  XWindowAttributes attributes;
  const Window root = DefaultRootWindow(server);
  if (XGetWindowAttributes(server, root, &attributes)) {
    left = std::max(0, left);
    top = std::max(0, top);
    width = std::min(width, attributes.width - left);
    height = std::min(height, attributes.height - top);
    if (width > 0 && height > 0)
      if (XImage* image = XGetImage(server, root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                    AllPlanes, ZPixmap)) {
        Convert(image, shot);
        XDestroyImage(image);
      }
  }
  XCloseDisplay(server);
#else
  const Screenshot whole = GrabScreen(display);
  for (int y = std::max(0, top); y < top + height && y < whole.height; ++y) {
    for (int x = std::max(0, left); x < left + width && x < whole.width; ++x) shot.pixels.push_back(whole.At(x, y));
  }
  shot.height = shot.pixels.empty() ? 0 : std::min(top + height, whole.height) - std::max(0, top);
  shot.width = shot.height ? static_cast<int>(shot.pixels.size()) / shot.height : 0;
#endif
  return shot;
}

bool ScreenStandsStill(const std::string& display, int pauseMs, Screenshot& shot) {
#ifdef VW_TEST_XLIB
  // Read here rather than through xwd and a shell, which take a good part of a second on a busy
  // machine, and compared as the server sent them: converting the first would add to the pause.
  // (The root window's own image: unlike xwd's, it does not compose windows of other depths.)
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  XImage* first = RootImage(server);
  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  XImage* second = first ? RootImage(server) : nullptr;
  const auto bytes = [](const XImage* image) { return static_cast<std::size_t>(image->bytes_per_line) * image->height; };
  const bool same = second && first->width == second->width && first->height == second->height &&
                    first->bytes_per_line == second->bytes_per_line &&
                    std::memcmp(first->data, second->data, bytes(first)) == 0;
  if (same) Convert(second, shot);
  if (first) XDestroyImage(first);
  if (second) XDestroyImage(second);
  XCloseDisplay(server);
  return same;
#else
  const Screenshot first = GrabScreen(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  shot = GrabScreen(display);
  return !first.pixels.empty() && first.pixels == shot.pixels;
#endif
}

void SendEventToAGoneWindow() {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
#endif
}

#ifdef VW_TEST_XLIB
namespace {

std::vector<Window> ChildrenOf(Display* display, Window w, Window* parent = nullptr) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> list;
  if (XQueryTree(display, w, &root, &up, &children, &count)) list.assign(children, children + count);
  if (children) XFree(children);
  if (parent) *parent = up;
  return list;
}

// The root window's child that holds `w` (a manager's frame, or `w` itself).
Window TopOf(Display* display, Window w) {
  const Window root = DefaultRootWindow(display);
  for (int depth = 0; w && depth < 16; ++depth) {
    Window parent = 0;
    ChildrenOf(display, w, &parent);
    if (!parent || parent == root) return w;
    w = parent;
  }
  return 0;
}

// Depth first from the top of the stacking: the innermost mapped window with the rectangle given.
Window FindAt(Display* display, Window under, int depth, int left, int top, int width, int height) {
  const std::vector<Window> children = ChildrenOf(display, under);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, *it, &a) || a.map_state != IsViewable) continue;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, *it, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    // A manager's frame of a window without decorations has the window's rectangle: the window
    // is the innermost of them.
    if (depth < 3)
      if (Window found = FindAt(display, *it, depth + 1, left, top, width, height)) return found;
    if (x == left && y == top && a.width == width && a.height == height && a.c_class == InputOutput) return *it;
  }
  return 0;
}

}  // namespace
#endif

unsigned long ClientWindowAt(int left, int top, int width, int height) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window gone meanwhile
  const Window found = FindAt(display, DefaultRootWindow(display), 0, left, top, width, height);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found;
#else
  (void)left, (void)top, (void)width, (void)height;
  return 0;
#endif
}

WindowHold HoldOf(unsigned long window, const std::string& displayName) {
  WindowHold hold;
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return hold;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window gone meanwhile
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes)) {
    hold.exists = true;
    hold.viewable = attributes.map_state == IsViewable;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 1)
      hold.state = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
#else
  (void)window, (void)displayName;
#endif
  return hold;
}

bool StackedAbove(unsigned long upper, unsigned long lower, const std::string& displayName) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return false;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window a = TopOf(display, upper), b = TopOf(display, lower);
  const std::vector<Window> order = ChildrenOf(display, DefaultRootWindow(display));  // bottom first
  const auto ia = std::find(order.begin(), order.end(), a), ib = std::find(order.begin(), order.end(), b);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return a && b && ia != order.end() && ib != order.end() && ia > ib;
#else
  (void)upper, (void)lower, (void)displayName;
  return false;
#endif
}

std::vector<unsigned long> ManagedStacking() {
  std::vector<unsigned long> order;
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return order;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), 0,
                         4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_WINDOW && format == 32) {
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    order.assign(windows, windows + count);
  }
  if (data) XFree(data);
  XCloseDisplay(display);
#endif
  return order;
}

OtherProgramWindow::OtherProgramWindow(const std::string& title, int left, int top, int width, int height) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, title.c_str());
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = left, size.y = top, size.width = width, size.height = height;
  XSetWMNormalHints(display, window, &size);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, window, &hints);
  XMapWindow(display, window);
  XSync(display, False);
  display_ = display;
#else
  (void)title, (void)left, (void)top, (void)width, (void)height;
#endif
}

OtherProgramWindow::~OtherProgramWindow() {
#ifdef VW_TEST_XLIB
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

ScreenGrab::ScreenGrab(bool pointer) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                    static_cast<unsigned>(DisplayHeight(display, screen)), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XStoreName(display, window, "screen grab");
  XMapRaised(display, window);
  if (pointer) XSetInputFocus(display, window, RevertToParent, CurrentTime);
  if (XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
    XCloseDisplay(display);
    return;
  }
  XSync(display, False);
  display_ = display;
  window_ = window;
  pointer_ = pointer;
#else
  (void)pointer;
#endif
}

ScreenGrab::~ScreenGrab() {
#ifdef VW_TEST_XLIB
  // Closing the connection lets go of its grabs and destroys its window.
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

bool ScreenGrab::TakesPointer() {
#ifdef VW_TEST_XLIB
  if (!display_ || !pointer_) return false;
  Display* display = static_cast<Display*>(display_);
  const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  if (XGrabPointer(display, window_, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
    return false;
  XSync(display, False);
  return true;
#else
  return false;
#endif
}

unsigned long FocusedWindow(const std::string& displayName) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  XCloseDisplay(display);
  return focus == PointerRoot ? 1 : focus;
#else
  return 0;
#endif
}

std::string FocusedWindowTitle() {
  std::string title = Shell("xdotool getwindowfocus getwindowname");
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

#ifdef VW_TEST_XLIB
namespace {

// A connection to DISPLAY that manages its windows (redirects the root's children), or nullptr
// where another client manages them already (the server answers BadAccess).
Display* AsTheWindowManager() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  static bool refused;
  refused = false;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
    refused = true;
    return 0;
  });
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!refused) return display;
  XCloseDisplay(display);
  return nullptr;
}

}  // namespace
#endif

StalledWindowManager::StalledWindowManager() {
#ifdef VW_TEST_XLIB
  display_ = AsTheWindowManager();
#endif
}

StalledWindowManager::~StalledWindowManager() {
#ifdef VW_TEST_XLIB
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

int StalledWindowManager::Release() {
  int mapped = 0;
#ifdef VW_TEST_XLIB
  auto* display = static_cast<Display*>(display_);
  if (!display) return 0;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window gone meanwhile
  XSync(display, False);
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != MapRequest) continue;
    XMapWindow(display, e.xmaprequest.window);
    ++mapped;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
#endif
  return mapped;
}

FrameLikeAManager::FrameLikeAManager(int title) : title_(title) {
#ifdef VW_TEST_XLIB
  display_ = AsTheWindowManager();
#endif
}

FrameLikeAManager::~FrameLikeAManager() {
#ifdef VW_TEST_XLIB
  auto* display = static_cast<Display*>(display_);
  if (!display) return;
  // The frame goes with this connection, and a window still inside would go with it.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // the window gone meanwhile
  if (frame_) {
    XReparentWindow(display, window_, DefaultRootWindow(display), left_, top_);
    XDestroyWindow(display, frame_);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
#endif
}

bool FrameLikeAManager::Frame(int timeoutMs) {
#ifdef VW_TEST_XLIB
  auto* display = static_cast<Display*>(display_);
  if (!display || frame_) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type != MapRequest) continue;
      window_ = e.xmaprequest.window;
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, window_, &attributes)) return false;
      left_ = attributes.x;
      top_ = attributes.y;
      frame_ = XCreateSimpleWindow(display, DefaultRootWindow(display), left_, top_, attributes.width,
                                   attributes.height + title_, 0, 0, 0);
      XReparentWindow(display, window_, frame_, 0, title_);
      XMapWindow(display, window_);
      XMapWindow(display, frame_);
      XSync(display, False);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
#else
  (void)timeoutMs;
  return false;
#endif
}

void FrameLikeAManager::Lift() {
#ifdef VW_TEST_XLIB
  auto* display = static_cast<Display*>(display_);
  if (!display || !frame_) return;
  XMoveWindow(display, window_, 0, 0);
  XSync(display, False);
#endif
}

struct ClipboardOwner::State {
  Answers how = Answers::Never;
  std::string text;
  int stop = -1;
  std::atomic<int> requests{0}, pieces{0};
  std::atomic<std::chrono::steady_clock::rep> lastWord{0};  // since the clock's epoch
  std::thread thread;
};

#ifdef VW_TEST_XLIB
namespace {

// The text's characters as Latin-1 bytes (those beyond it as '?').
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? c : c & (0x3Fu >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    i += length;
  }
  return out;
}

// Errors of the stand-in owners' own connections (an answer put on a requestor's window that went
// meanwhile, as a program ended mid-paste leaves it) are theirs, and passed over, as a real owner
// passes them over; any other goes to the handler there was before.
std::mutex gOwnerDisplaysMutex;
std::vector<Display*> gOwnerDisplays;
XErrorHandler gBeforeOwners = nullptr;

int OwnersErrors(Display* display, XErrorEvent* error) {
  {
    std::lock_guard lock(gOwnerDisplaysMutex);
    if (std::find(gOwnerDisplays.begin(), gOwnerDisplays.end(), display) != gOwnerDisplays.end()) return 0;
  }
  return gBeforeOwners ? gBeforeOwners(display, error) : 0;
}

void KeepOwnersErrors(Display* display, bool keep) {
  std::lock_guard lock(gOwnerDisplaysMutex);
  if (!keep) {
    std::erase(gOwnerDisplays, display);
    return;
  }
  static const bool installed = [] {
    gBeforeOwners = XSetErrorHandler(OwnersErrors);
    return true;
  }();
  (void)installed;
  gOwnerDisplays.push_back(display);
}

// Where a request wants its answer (an old requestor names no property: the target then).
Atom PropertyOf(const XSelectionRequestEvent& r) { return r.property != None ? r.property : r.target; }

// Puts bytes on the requestor's property as `type`.
void Put(Display* display, const XSelectionRequestEvent& r, Atom type, const std::string& bytes) {
  XChangeProperty(display, r.requestor, PropertyOf(r), type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Tells the requestor that its answer is on its property, or (not `given`) that there is none.
void Tell(Display* display, const XSelectionRequestEvent& r, bool given) {
  XEvent answer{};
  answer.xselection.type = SelectionNotify;
  answer.xselection.requestor = r.requestor;
  answer.xselection.selection = r.selection;
  answer.xselection.target = r.target;
  answer.xselection.property = given ? PropertyOf(r) : None;
  answer.xselection.time = r.time;
  XSendEvent(display, r.requestor, False, NoEventMask, &answer);
}

constexpr std::size_t kPiece = ClipboardOwner::kPieceBytes;

void ServeClipboard(Display* display, ClipboardOwner::Answers how, const std::string& text, int stop,
                    std::atomic<int>& requests, std::atomic<int>& pieces,
                    std::atomic<std::chrono::steady_clock::rep>& lastWord) {
  const auto said = [&] { lastWord = std::chrono::steady_clock::now().time_since_epoch().count(); };
  using Answers = ClipboardOwner::Answers;
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  // The one transfer in pieces under way: the piece after `sent` goes once the requestor has
  // deleted the last.
  struct {
    Window requestor = 0;
    Atom property = None;
    std::size_t sent = 0;
    bool active = false;
    // A slow owner's next piece, due at `due` once the last was taken.
    bool waiting = false;
    std::chrono::steady_clock::time_point due;
  } piece;
  const auto sendPiece = [&] {
    // The last piece is one of no bytes.
    const std::size_t n =
        std::min(how == Answers::InLargePieces ? ClipboardOwner::kLargePieceBytes : kPiece, text.size() - piece.sent);
    XChangeProperty(display, piece.requestor, piece.property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data() + piece.sent), static_cast<int>(n));
    piece.sent += n;
    ++pieces;
    said();
    if (n == 0) {
      XSelectInput(display, piece.requestor, NoEventMask);
      piece.active = false;
    }
  };
  // The first request, held for a late answer.
  XSelectionRequestEvent held{};
  bool holding = false, heldOnce = false;
  for (;;) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& r = e.xselectionrequest;
        ++requests;
        said();
        if (how == Answers::Never) continue;
        if (how == Answers::FirstLate && !heldOnce) {
          held = r;
          holding = heldOnce = true;
          continue;
        }
        if (holding) {
          Put(display, held, utf8, ClipboardOwner::kLateText);
          Tell(display, held, true);
          XFlush(display);
          holding = false;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const Atom property = PropertyOf(r);
        bool given = false;
        const bool compoundOnly = how == Answers::OnlyCompoundText || how == Answers::OnlyTextAsCompoundText;
        if (compoundOnly) {
          const Atom asked = XInternAtom(display, how == Answers::OnlyTextAsCompoundText ? "TEXT" : "COMPOUND_TEXT", False);
          if (r.selection == clipboard && r.target == asked) {
            Put(display, r, XInternAtom(display, "COMPOUND_TEXT", False), text);
            given = true;
          }
        } else if (r.selection == clipboard && r.target == utf8 && how != Answers::OnlyLatin1) {
          if (how == Answers::InPieces || how == Answers::InPiecesThenStalls || how == Answers::InSlowPieces ||
              how == Answers::InLargePieces) {
            XSelectInput(display, r.requestor, PropertyChangeMask);
            const long size = static_cast<long>(text.size());
            XChangeProperty(display, r.requestor, property, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            piece = {r.requestor, property, 0, true, false, {}};
          } else {
            Put(display, r, utf8, text);
          }
          given = true;
        } else if (r.selection == clipboard && r.target == XA_STRING) {
          Put(display, r, XA_STRING, Latin1(text));
          given = true;
        }
        Tell(display, r, given);
        said();
      } else if (e.type == PropertyNotify && piece.active && e.xproperty.window == piece.requestor &&
                 e.xproperty.atom == piece.property && e.xproperty.state == PropertyDelete) {
        if (how == Answers::InPiecesThenStalls) continue;
        if (how == Answers::InSlowPieces) {
          piece.waiting = true;
          piece.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ClipboardOwner::kSlowPieceMs);
          continue;
        }
        sendPiece();
      }
    }
    if (piece.active && piece.waiting && std::chrono::steady_clock::now() >= piece.due) {
      piece.waiting = false;
      sendPiece();
    }
    XFlush(display);
    // Looked at again every 10 ms whatever the socket says: on a loaded machine a requestor's
    // deletion now and then sat unseen until the paste gave up, the next piece never sent.
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(fds, 2, 10) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
  }
}

}  // namespace
#endif

ClipboardOwner::ClipboardOwner(Answers how, std::string text, const std::string& displayName) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  const int stop = ::eventfd(0, EFD_CLOEXEC);
  if (XGetSelectionOwner(display, clipboard) != window || stop < 0) {
    if (stop >= 0) ::close(stop);
    XCloseDisplay(display);
    return;
  }
  display_ = display;
  window_ = window;
  KeepOwnersErrors(display, true);
  state_ = new State;
  state_->how = how;
  state_->text = std::move(text);
  state_->stop = stop;
  state_->thread =
      std::thread([display, s = state_] { ServeClipboard(display, s->how, s->text, s->stop, s->requests, s->pieces, s->lastWord);
      });
#else
  (void)how, (void)text, (void)displayName;
#endif
}

ClipboardOwner::~ClipboardOwner() {
#ifdef VW_TEST_XLIB
  if (!state_) return;
  const std::uint64_t one = 1;
  if (::write(state_->stop, &one, sizeof one) < 0) std::abort();
  state_->thread.join();
  ::close(state_->stop);
  delete state_;
  XCloseDisplay(static_cast<Display*>(display_));
  KeepOwnersErrors(static_cast<Display*>(display_), false);
#endif
}

ClipboardAnswer AskClipboard(const std::string& target, bool goneAtOnce) {
  ClipboardAnswer answer;
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return answer;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(display, "VW_TEST_ANSWER", False);
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, target.c_str(), False),
                    property, window, CurrentTime);
  if (goneAtOnce) {
    XCloseDisplay(display);
    return answer;
  }
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRealWaitMs);
  XEvent e{};
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    while (!answered && XPending(display)) {
      XNextEvent(display, &e);
      answered = e.type == SelectionNotify && e.xselection.requestor == window;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (!answered) ::poll(&fd, 1, 10);
  }
  if (answered && e.xselection.property == property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        type != None) {
      char* name = XGetAtomName(display, type);
      answer.type = name;
      XFree(name);
      if (type == XA_ATOM) {
        for (unsigned long i = 0; i < count; ++i) {
          char* atom = XGetAtomName(display, reinterpret_cast<const Atom*>(data)[i]);
          answer.bytes += std::string(atom) + "\n";
          XFree(atom);
        }
      } else if (format == 8) {
        answer.bytes.assign(reinterpret_cast<const char*>(data), count);
      }
    }
    if (data) XFree(data);
  }
  XCloseDisplay(display);
#else
  (void)target, (void)goneAtOnce;
#endif
  return answer;
}

bool ClipboardOwner::Holds() const {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool holds = window_ && XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == window_;
  XCloseDisplay(display);
  return holds;
#else
  return false;
#endif
}

int ClipboardOwner::Requests() const { return state_ ? state_->requests.load() : 0; }
int ClipboardOwner::PiecesSent() const { return state_ ? state_->pieces.load() : 0; }
std::chrono::steady_clock::time_point ClipboardOwner::LastWord() const {
  return std::chrono::steady_clock::time_point(
      std::chrono::steady_clock::duration(state_ ? state_->lastWord.load() : 0));
}

bool AskWindowToClose(const std::string& display, unsigned long window) {
#ifdef VW_TEST_XLIB
  Display* server = XOpenDisplay(display.c_str());
  if (!server) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(server, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(server, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // A window that is gone is answered with an error, which must not end the test program.
  static bool failed;
  failed = false;
  auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
    failed = true;
    return 0;
  });
  const bool sent = XSendEvent(server, window, False, NoEventMask, &event) != 0;
  XSync(server, False);
  XSetErrorHandler(previous);
  XCloseDisplay(server);
  return sent && !failed;
#else
  (void)display, (void)window;
  return false;
#endif
}

bool QueryPointer(int& x, int& y, unsigned& buttons) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  const bool on = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &buttons);
  XCloseDisplay(display);
  return on;
#else
  (void)x, (void)y, (void)buttons;
  return false;
#endif
}

bool SendKeycodes(const std::vector<KeyStroke>& strokes) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  bool sent = XTestQueryExtension(display, &event, &error, &major, &minor);
  for (const KeyStroke& k : strokes)
    if (sent) sent = XTestFakeKeyEvent(display, k.keycode, k.down ? True : False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
#else
  (void)strokes;
  return false;
#endif
}

bool MapCharactersToKeys(const std::u32string& characters) {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  std::size_t next = 0;
  for (int code = maxCode; code >= minCode && next < characters.size(); --code) {
    bool empty = true;
    for (int k = 0; k < perCode; ++k) empty &= map[(code - minCode) * perCode + k] == NoSymbol;
    if (!empty) continue;
    // Characters beyond Latin-1 have the keysyms 0x01000000 + their code point.
    KeySym sym = 0x01000000 | characters[next++];
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(display, code, 2, both, 1);
  }
  XFree(map);
  XSync(display, False);
  XCloseDisplay(display);
  return next == characters.size();
#else
  (void)characters;
  return false;
#endif
}

MapWatch::MapWatch() {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  display_ = display;
#endif
}

MapWatch::~MapWatch() {
#ifdef VW_TEST_XLIB
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

std::vector<MapWatch::Mapped> MapWatch::Take() {
  std::vector<Mapped> mapped;
#ifdef VW_TEST_XLIB
  auto* display = static_cast<Display*>(display_);
  if (!display) return mapped;
  // A window may be gone again before it is looked at.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSync(display, False);
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != MapNotify || e.xmap.event != DefaultRootWindow(display)) continue;
    Mapped m;
    m.window = e.xmap.window;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, m.window, &a)) continue;
    m.width = a.width;
    m.height = a.height;
    m.black = true;
    for (int k = 1; k <= 7 && m.black; ++k) {
      XImage* row = XGetImage(display, m.window, 0, a.height * k / 8, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
      if (!row) continue;
      for (int x = 0; x < a.width && m.black; ++x) m.black = (XGetPixel(row, x, 0) & 0xFFFFFF) == 0;
      XDestroyImage(row);
    }
    mapped.push_back(m);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
#endif
  return mapped;
}

KeyboardChangeWatch::KeyboardChangeWatch() {
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &xkbEvent_, &error, &major, &minor)) {
    XCloseDisplay(display);
    return;
  }
  constexpr unsigned kChanges = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
  XkbSelectEvents(display, XkbUseCoreKbd, kChanges, kChanges);
  XSync(display, False);
  display_ = display;
#endif
}

KeyboardChangeWatch::~KeyboardChangeWatch() {
#ifdef VW_TEST_XLIB
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

int KeyboardChangeWatch::Changes() {
#ifdef VW_TEST_XLIB
  auto* display = static_cast<Display*>(display_);
  if (!display) return changes_;
  XSync(display, False);
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == MappingNotify || e.type == xkbEvent_) ++changes_;
  }
#endif
  return changes_;
}

CursorShot GrabCursor() {
  CursorShot shot;
#ifdef VW_TEST_XLIB
  Display* display = XOpenDisplay(nullptr);
  if (!display) return shot;
  int event = 0, error = 0;
  if (XFixesQueryExtension(display, &event, &error)) {
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
      shot.width = image->width;
      shot.height = image->height;
      shot.hotX = image->xhot;
      shot.hotY = image->yhot;
      shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
      for (std::size_t i = 0; i < shot.pixels.size(); ++i) shot.pixels[i] = static_cast<std::uint32_t>(image->pixels[i]);
      XFree(image);
    }
  }
  XCloseDisplay(display);
#endif
  return shot;
}

}  // namespace testsupport
