// Start-up and idling on a real X server, measured from outside: each run execs the program (or a
// yardstick: the bare SDL window, the small GTK program) with a pipe on VW_PRESENT_FD, on which it
// tells every present as it happens, and ends it once the awaited window has shown a finished
// frame. What a run gives: the time from exec to that frame, the CPU time spent until then, the
// minor page faults taken until then, the presents made until then (of every window, and of the
// awaited window before its finished one: half-painted frames a user sees flash), the memory the
// process holds at that moment, and how long the awaited window stood black on the screen between
// its map and its first picture (the probe watches the server's map notifications and samples the
// window's pixels as they change).
// One more run per program rests the pointer over the shown window and counts, over a stretch of
// seconds, the process's wake-ups (voluntary context switches of all its threads), its CPU time
// and its presents.
//
//   startup_probe --program build/ci/app/videowall --bare build/ci/bench/startup/bare_sdl_window
//                 [--gtk build/ci/bench/startup/gtk_reference] [--runs 10] [--only grid]
//                 [--idle-seconds 30] [--idle grid]
//   startup_probe --program build/ci/app/videowall --prepare <folder> [--only grid]
//
// --variant label=<program> (again for each) measures other builds of the program in turns with
// it, each start of one followed by a start of the next, so that whatever else the machine does
// falls on them alike. --cold drops the page cache before every start (the superuser's right to
// write /proc/sys/vm/drop_caches): each program then reads its own file and its libraries from the
// disk, as at the first start after the machine's. --each prints every run's times as well, a line a
// run, for differences taken run by run.
//
// --prepare lays out a folder as a run of that scenario finds it and ends, for tools that start the
// program their own way (a profiler).
// The program is copied into a folder of its own with its skin list and a "cfg.ini" per scenario
// (the grid console's full settings of a 15 x 15 wall) and a short "lo.wmv"; DISPLAY must name
// the X server. bench/startup/run-on-x starts one and runs this pinned to cores.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/console/FullConfig.h"
#include "platform/media/Video.h"

namespace {

namespace fs = std::filesystem;

struct Scenario {
  const char* name;
  int chooseMode, softwareType;
  const char* windowClass;  // the window whose first finished frame ends the run
};

const Scenario kScenarios[] = {
    {"grid", 1, 1, "TForm1"},           {"splicing", 1, 2, "TForm23"},     {"hybrid", 1, 3, "TForm33"},
    {"startup-chooser", 1, 0, "TForm25"}, {"picture-chooser", 2, 1, "TForm26"}, {"video-chooser", 3, 1, "TForm22"},
};

struct Run {
  bool ok = false;
  double ms = 0, cpuMs = 0;
  double minorFaults = 0;  // of all threads, until then
  int presents = 0, halfPainted = 0, windowPresents = 0;
  double rssMb = 0, privateMb = 0, fileMb = 0;
  int width = 0, height = 0;
  double blackMs = -1;  // the awaited window black on the screen after its map; -1: not seen mapped
  // With the pointer resting over the window: wake-ups and presents a second, share of one core.
  double idleWakeups = -1, idlePresents = 0, idleCpuPercent = 0;
};

std::int64_t NowNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Resident memory in MB: all of it, the process's own (anonymous: heap, stacks, pixel buffers) and
// the rest, pages of mapped files (code, fonts, the skins' file).
void ReadMemory(pid_t pid, Run& run) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::map<std::string, double> kb;
  std::string key;
  double value;
  std::string unit;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    if (fields >> key >> value) kb[key] = value;
  }
  run.rssMb = kb["Rss:"] / 1024;
  run.privateMb = kb["Anonymous:"] / 1024;
  run.fileMb = (kb["Rss:"] - kb["Anonymous:"]) / 1024;
}

// Fields of /proc/<pid>/stat, counted from 1 as proc(5) counts them; 0 where there is none.
long long StatField(pid_t pid, int wanted) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command may hold spaces: fields count from the last parenthesis.
  std::size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(all.substr(close + 2));
  std::string f;
  for (int i = 3; fields >> f; ++i)
    if (i == wanted) return std::atoll(f.c_str());
  return 0;
}

double CpuMs(pid_t pid) {
  const long long utime = StatField(pid, 14), stime = StatField(pid, 15);
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Minor page faults of all the process's threads: each a page touched for the first time (or
// mapped again), some microseconds each on a virtual machine.
double MinorFaults(pid_t pid) { return static_cast<double>(StatField(pid, 10)); }

// Wake-ups so far: voluntary context switches of every thread of the process (a thread that goes
// to sleep and is woken again counts one), each thread's count as last seen. A thread that ends
// takes its count out of /proc, so the counts are looked at often and kept: a worker thread that a
// toolkit ends after some idle seconds must not make the sum go back.
void SeeWakeups(pid_t pid, std::map<std::string, long long>& seen) {
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        seen[task.path().filename().string()] = std::atoll(line.c_str() + 24);
  }
}

long long Sum(const std::map<std::string, long long>& counts) {
  long long total = 0;
  for (const auto& [task, count] : counts) total += count;
  return total;
}

// The X server as the probe sees it: every top-level window mapped, and whether its pixels are
// still black (what an unpainted window shows on a server without a compositor).
class ScreenWatch {
 public:
  struct Mapped {
    ::Window window = 0;
    int width = 0, height = 0;
    std::int64_t mappedNs = 0, paintedNs = 0;  // paintedNs 0: still black
    int samples = 0;
    bool givenUp = false;
  };

  bool Open() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });  // a window may vanish while sampled
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    return true;
  }
  ~ScreenWatch() {
    if (display_) XCloseDisplay(display_);
  }
  int Fd() const { return ConnectionNumber(display_); }

  // Forgets what earlier runs mapped.
  void Reset() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
    }
    mapped_.clear();
  }

  // Takes the notifications that arrived and samples every window still black.
  void Update() {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != MapNotify || e.xmap.event != DefaultRootWindow(display_)) continue;
      Mapped m;
      m.window = e.xmap.window;
      m.mappedNs = NowNs();
      XWindowAttributes a;
      if (!XGetWindowAttributes(display_, m.window, &a)) continue;
      m.width = a.width;
      m.height = a.height;
      mapped_.push_back(m);
    }
    for (Mapped& m : mapped_) {
      if (m.paintedNs || m.givenUp) continue;
      ++m.samples;
      // A picture already there at the first look was there with the map.
      if (!Black(m)) m.paintedNs = m.samples > 1 ? NowNs() : m.mappedNs;
      else if (NowNs() - m.mappedNs > 3'000'000'000LL) m.givenUp = true;
    }
  }

  // The first window of that size mapped in this run, as it stands now.
  std::optional<Mapped> Find(int width, int height) const {
    for (const Mapped& m : mapped_)
      if (m.width == width && m.height == height) return m;
    return std::nullopt;
  }
  bool Sampling() const {
    return std::any_of(mapped_.begin(), mapped_.end(), [](const Mapped& m) { return !m.paintedNs && !m.givenUp; });
  }

  // Rests the pointer in the middle of the window; false when it is not there.
  bool PointAt(const Mapped& m) {
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display_, m.window, DefaultRootWindow(display_), m.width / 2, m.height / 2, &x, &y,
                               &child))
      return false;
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
    return true;
  }

 private:
  // Seven rows across the window: a frame comes in one present, so any of its rows tells.
  bool Black(const Mapped& m) {
    for (int k = 1; k <= 7; ++k) {
      XImage* row = XGetImage(display_, m.window, 0, m.height * k / 8, static_cast<unsigned>(m.width), 1, AllPlanes, ZPixmap);
      if (!row) return true;
      bool black = true;
      for (int x = 0; x < m.width && black; ++x) black = (XGetPixel(row, x, 0) & 0xFFFFFF) == 0;
      XDestroyImage(row);
      if (!black) return false;
    }
    return true;
  }

  ::Display* display_ = nullptr;
  std::vector<Mapped> mapped_;
};

// Written-back and then dropped: every file's pages, the libraries' too, come from the disk again.
bool DropPageCache() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  return drop && (drop << "3" << std::flush);
}

// Execs argv in folder and waits (at most 20 s) for a finished frame of windowClass; then, when
// idleSeconds > 0, rests the pointer over that window and counts what the process does meanwhile.
Run Measure(const std::vector<std::string>& argv, const std::string& folder, const std::string& windowClass,
            ScreenWatch& screen, int idleSeconds = 0) {
  Run run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
  screen.Reset();
  const std::int64_t start = NowNs();
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::dup(fds[1]);  // without close-on-exec
    ::setenv("VW_PRESENT_FD", std::to_string(fd).c_str(), 1);
    if (::chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  ::close(fds[1]);
  std::string pending;
  int idlePresents = 0;
  // Reads what the process told; false once it closed the pipe.
  auto take = [&]() {
    char buffer[4096];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::istringstream line(pending.substr(0, eol));
      pending.erase(0, eol + 1);
      long long ns = 0;
      int finished = 0;
      std::string cls, size;
      if (!(line >> ns >> finished >> cls >> size)) continue;
      if (run.ok) {
        ++idlePresents;
        continue;
      }
      ++run.presents;
      if (cls != windowClass) continue;
      ++run.windowPresents;
      if (!finished) {
        ++run.halfPainted;
        continue;
      }
      run.ok = true;
      run.ms = static_cast<double>(ns - start) / 1e6;
      run.cpuMs = CpuMs(pid);
      run.minorFaults = MinorFaults(pid);
      ReadMemory(pid, run);
      std::sscanf(size.c_str(), "%dx%d", &run.width, &run.height);
    }
    return true;
  };
  // Waits up to ms for the process's word, sampling the screen meanwhile; false once it is gone.
  auto wait = [&](int ms) {
    pollfd p[2] = {{fds[0], POLLIN, 0}, {screen.Fd(), POLLIN, 0}};
    screen.Update();
    // While a window may still be black it is looked at every millisecond.
    if (::poll(p, 2, screen.Sampling() ? std::min(ms, 1) : ms) > 0 && (p[0].revents & (POLLIN | POLLHUP)))
      return take();
    return true;
  };
  const std::int64_t deadline = start + 20'000'000'000LL;
  bool alive = true;
  while (alive && !run.ok && NowNs() < deadline) alive = wait(200);
  // The awaited window's black time ends with its first picture, which may reach the server after
  // the present was told; its map may be read after the present's word, too.
  auto awaitedSeen = [&] {
    const std::optional<ScreenWatch::Mapped> m = screen.Find(run.width, run.height);
    return m && (m->paintedNs || m->givenUp);
  };
  for (const std::int64_t until = NowNs() + 3'100'000'000LL; alive && run.ok && !awaitedSeen() && NowNs() < until;)
    alive = wait(5);
  if (run.ok) {
    if (const std::optional<ScreenWatch::Mapped> m = screen.Find(run.width, run.height); m && m->paintedNs)
      run.blackMs = static_cast<double>(m->paintedNs - m->mappedNs) / 1e6;
  }
  if (idleSeconds > 0 && !(alive && run.ok))
    std::fprintf(stderr, "%s: no finished frame, or it ended early; not measured at rest\n", argv[0].c_str());
  if (alive && run.ok && idleSeconds > 0) {
    const std::optional<ScreenWatch::Mapped> m = screen.Find(run.width, run.height);
    if (!m) std::fprintf(stderr, "%s: its window was not seen mapped; not measured at rest\n", argv[0].c_str());
    if (m && screen.PointAt(*m)) {
      // What the pointer's arrival sets off (a hover, a hint shown and hidden) settles first.
      for (std::int64_t until = NowNs() + 3'000'000'000LL; alive && NowNs() < until;) alive = wait(100);
      std::map<std::string, long long> seen;
      SeeWakeups(pid, seen);
      const long long wakeups = Sum(seen);
      const double cpu = CpuMs(pid);
      idlePresents = 0;
      const std::int64_t from = NowNs();
      for (std::int64_t until = from + idleSeconds * 1'000'000'000LL; alive && NowNs() < until;) {
        alive = wait(100);
        SeeWakeups(pid, seen);
      }
      const double seconds = static_cast<double>(NowNs() - from) / 1e9;
      if (alive) {
        run.idleWakeups = static_cast<double>(Sum(seen) - wakeups) / seconds;
        run.idleCpuPercent = (CpuMs(pid) - cpu) / 10 / seconds;
        run.idlePresents = idlePresents / seconds;
      }
    } else if (m) {
      std::fprintf(stderr, "%s: the pointer could not be rested over its window; not measured at rest\n", argv[0].c_str());
    }
  }
  ::kill(pid, SIGTERM);
  ::close(fds[0]);
  int status = 0;
  // A program that does not hear its end must not hold the whole run.
  pid_t ended = 0;
  for (int i = 0; i < 100 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (ended == 0) {
    std::fprintf(stderr, "%s: still running 5 s after SIGTERM; killed\n", argv[0].c_str());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  if (idleSeconds > 0 && run.ok && !alive)
    std::fprintf(stderr, "%s: ended while at rest (%s %d); not measured at rest\n", argv[0].c_str(),
                 WIFSIGNALED(status) ? "signal" : "exit status", WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Summary {
  std::vector<double> ms, cpu, faults, rss, priv, file, black;
  int presentsMax = 0, halfMax = 0, windowPresentsMax = 0, failed = 0;
  void Add(const Run& r) {
    if (!r.ok) {
      ++failed;
      return;
    }
    ms.push_back(r.ms);
    cpu.push_back(r.cpuMs);
    faults.push_back(r.minorFaults);
    rss.push_back(r.rssMb);
    priv.push_back(r.privateMb);
    file.push_back(r.fileMb);
    if (r.blackMs >= 0) black.push_back(r.blackMs);
    presentsMax = std::max(presentsMax, r.presents);
    halfMax = std::max(halfMax, r.halfPainted);
    windowPresentsMax = std::max(windowPresentsMax, r.windowPresents);
  }
};

void WriteConfig(const std::string& folder, const Scenario& s) {
  WriteFullConfig(folder);
  std::ifstream in(folder + "/cfg.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  auto replace = [&](const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  replace("softwareChooseMode=1", "softwareChooseMode=" + std::to_string(s.chooseMode));
  replace("softwareType=1", "softwareType=" + std::to_string(s.softwareType));
  std::ofstream(folder + "/cfg.ini") << text;
}

void WriteVideo(const std::string& path) {
  std::string error;
  auto writer = platform::media::VideoWriter::Create(path, 720, 576, 25, error);
  if (!writer) {
    std::fprintf(stderr, "no lo.wmv: %s\n", error.c_str());
    return;
  }
  std::vector<std::uint32_t> picture(720 * 576);
  for (int frame = 0; frame < 50; ++frame) {
    for (int y = 0; y < 576; ++y)
      for (int x = 0; x < 720; ++x)
        picture[static_cast<std::size_t>(y) * 720 + x] =
            static_cast<std::uint32_t>(((x + frame * 8) & 0xFF) << 16 | (y & 0xFF) << 8 | (frame * 5 & 0xFF));
    writer->Write(picture.data());
  }
  writer->Finish();
}

// The program and its skin list copied into folder, with a short "lo.wmv" for the video chooser.
// Written back to the disk first: pages of a file not yet on it count as the process's own dirty
// memory.
void CopyProgram(const fs::path& exe, const std::string& folder) {
  auto copy = [](const fs::path& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  };
  copy(exe, folder + "/videowall");
  for (const auto& entry : fs::directory_iterator(exe.parent_path()))
    if (entry.path().extension() == ".skinres") copy(entry.path(), folder + "/" + entry.path().filename().string());
  WriteVideo(folder + "/lo.wmv");
}

int Prepare(const std::string& program, const std::string& folder, const std::string& only) {
  for (const Scenario& s : kScenarios) {
    if (only != s.name) continue;
    std::error_code error;
    fs::create_directories(folder, error);
    CopyProgram(fs::absolute(program), folder);
    WriteConfig(folder, s);
    std::printf("%s\n", s.windowClass);
    return 0;
  }
  std::fprintf(stderr, "no scenario %s\n", only.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program, bare, gtk, only, idleOnly = "grid", prepare;
  int runs = 10, idleSeconds = 30;
  bool cold = false, each = false;
  std::vector<std::pair<std::string, std::string>> variants;  // label, program
  for (int i = 1; i < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--cold" || a == "--each") {
      (a == "--cold" ? cold : each) = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == "--program") program = argv[i + 1];
    else if (a == "--variant") {
      const std::string v = argv[i + 1];
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) {
        std::fprintf(stderr, "--variant wants label=<program>, not %s\n", v.c_str());
        return 2;
      }
      variants.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    }
    else if (a == "--bare") bare = argv[i + 1];
    else if (a == "--gtk") gtk = argv[i + 1];
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--only") only = argv[i + 1];
    else if (a == "--idle-seconds") idleSeconds = std::max(0, std::atoi(argv[i + 1]));
    else if (a == "--idle") idleOnly = argv[i + 1];
    else if (a == "--prepare") prepare = argv[i + 1];
  }
  if (!program.empty() && !prepare.empty()) return Prepare(program, prepare, only.empty() ? "grid" : only);
  if (program.empty() || bare.empty() || !std::getenv("DISPLAY")) {
    std::fprintf(stderr,
                 "usage: DISPLAY=:n startup_probe --program <videowall> --bare <bare_sdl_window> [--gtk <gtk_reference>]\n"
                 "                     [--runs n] [--only grid] [--idle-seconds 30] [--idle grid|all]\n"
                 "                     [--variant label=<videowall> ...] [--cold] [--each]\n"
                 "       startup_probe --program <videowall> --prepare <folder> [--only grid]\n");
    return 2;
  }
  ScreenWatch screen;
  if (!screen.Open()) {
    std::fprintf(stderr, "cannot open the display %s\n", std::getenv("DISPLAY"));
    return 1;
  }
  if (cold && !DropPageCache()) {
    std::fprintf(stderr, "--cold: cannot drop the page cache (/proc/sys/vm/drop_caches is the superuser's)\n");
    return 1;
  }
  // The program and each variant, each in a folder of its own.
  struct Measured {
    std::string label, folder;
  };
  std::vector<Measured> measured;
  auto place = [&](const std::string& label, const std::string& path) {
    char name[] = "/tmp/vw-startup-probe-XXXXXX";
    if (!::mkdtemp(name)) return false;
    measured.push_back({label, name});
    CopyProgram(fs::absolute(path), name);
    return true;
  };
  if (!place("", program)) return 1;
  for (const auto& [label, path] : variants)
    if (!place(label, path)) return 1;
  const std::string folder = measured.front().folder;

  std::printf("%-18s %10s %8s %7s %8s %6s %5s %10s %9s %9s %8s\n", "", "exec-shown", "cpu", "faults", "presents", "its", "half", "rss",
              "own", "files", "black");
  struct Idle {
    std::string what;
    Run run;
  };
  std::vector<Idle> idles;
  bool gtkDone = false;
  for (const Scenario& s : kScenarios) {
    if (!only.empty() && only != s.name) continue;
    for (const Measured& m : measured) WriteConfig(m.folder, s);
    std::vector<Summary> programs(measured.size());
    Summary bareRuns, gtkRuns;
    // The small GTK program is a yardstick of the first scenario measured only: it reads no settings.
    const bool withGtk = !gtk.empty() && !gtkDone;
    int width = 0, height = 0;
    auto yardstick = [&](const std::string& path) {
      return std::vector<std::string>{fs::absolute(path).string(), std::to_string(width), std::to_string(height)};
    };
    auto measure = [&](const std::vector<std::string>& argv, const std::string& in, const std::string& windowClass) {
      if (cold) DropPageCache();
      return Measure(argv, in, windowClass, screen);
    };
    for (int i = 0; i < runs; ++i) {
      std::string line = "run " + std::to_string(i + 1) + ":";
      auto tell = [&](const std::string& label, const Run& r) {
        line += " " + label + " " + (r.ok ? std::to_string(static_cast<int>(r.ms + 0.5)) : std::string("-"));
      };
      for (std::size_t k = 0; k < measured.size(); ++k) {
        Run r = measure({measured[k].folder + "/videowall"}, measured[k].folder, s.windowClass);
        programs[k].Add(r);
        tell(k ? measured[k].label : std::string(s.name), r);
        if (r.ok && width <= 0) width = r.width, height = r.height;
      }
      if (width > 0) {
        Run r = measure(yardstick(bare), folder, "bare");
        bareRuns.Add(r);
        tell("bare", r);
        if (withGtk) {
          r = measure(yardstick(gtk), folder, "gtk");
          gtkRuns.Add(r);
          tell("gtk", r);
        }
      }
      if (each) std::printf("%s\n", line.c_str());
    }
    auto print = [](const char* what, const Summary& m) {
      std::printf("%-18s %7.0f ms %5.0f ms %7.0f %8d %6d %5d %7.1f MB %6.1f MB %6.1f MB", what, Median(m.ms), Median(m.cpu),
                  Median(m.faults), m.presentsMax, m.windowPresentsMax, m.halfMax, Median(m.rss), Median(m.priv), Median(m.file));
      if (m.black.empty())
        std::printf(" %8s", "-");
      else
        std::printf(" %5.0f ms", Median(m.black));
      if (m.failed) std::printf("   (%d runs never showed a finished frame)", m.failed);
      std::printf("\n");
    };
    print(s.name, programs[0]);
    for (std::size_t k = 1; k < measured.size(); ++k) print(("  " + measured[k].label).c_str(), programs[k]);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    print(("  bare " + size).c_str(), bareRuns);
    if (withGtk && width > 0) {
      print(("  gtk " + size).c_str(), gtkRuns);
      gtkDone = true;
    }
    std::fflush(stdout);
    if (idleSeconds > 0 && width > 0 && (idleOnly == "all" || idleOnly == s.name)) {
      idles.push_back({s.name, Measure({folder + "/videowall"}, folder, s.windowClass, screen, idleSeconds)});
      idles.push_back({"  bare " + size, Measure(yardstick(bare), folder, "bare", screen, idleSeconds)});
      if (!gtk.empty()) idles.push_back({"  gtk " + size, Measure(yardstick(gtk), folder, "gtk", screen, idleSeconds)});
    }
  }
  if (cold) std::printf("Each start from a dropped page cache.\n");
  std::printf("Medians of %d runs. cpu: of all threads until the awaited window showed a finished frame; faults:\n"
              "minor page faults until then (pages touched for the first time). presents: of every window until\n"
              "then; its: of that window, the finished one included; half: of it before then (frames a user sees\n"
              "flash); the counts are the most of any run. rss: resident memory at that moment; own: of it, the\n"
              "process's own (anonymous) memory; files: pages of mapped files. black: how long the window stood\n"
              "black on the screen between its map and its first picture.\n",
              runs);
  if (!idles.empty()) {
    std::printf("\n%-18s %12s %9s %10s   (pointer resting over the window for %d s)\n", "idle", "wake-ups/s", "cpu",
                "presents/s", idleSeconds);
    for (const Idle& i : idles) {
      if (i.run.idleWakeups < 0)
        std::printf("%-18s %12s\n", i.what.c_str(), "not measured");
      else
        std::printf("%-18s %12.1f %8.2f%% %10.1f\n", i.what.c_str(), i.run.idleWakeups, i.run.idleCpuPercent,
                    i.run.idlePresents);
    }
    std::printf("wake-ups: voluntary context switches of all the process's threads; cpu: share of one core.\n");
  }
  for (const Measured& m : measured) fs::remove_all(m.folder);
  return 0;
}
