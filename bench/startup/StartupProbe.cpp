// Start-up on a real X server, measured from outside: each run execs the program (or the bare SDL
// window) with a pipe on VW_PRESENT_FD, on which it tells every present as it happens, and ends
// it once the awaited window has shown a finished frame. What a run gives: the time from exec to
// that frame, the CPU time spent until then, the presents made until then (of every window, and of
// the awaited window before its finished one: half-painted frames a user sees flash), and the
// memory the process holds at that moment.
//
//   startup_probe --program build/ci/app/videowall --bare build/ci/bench/startup/bare_sdl_window
//                 [--runs 10] [--only grid]
//
// The program is copied into a folder of its own with its skin list and a "cfg.ini" per scenario
// (the grid console's full settings of a 15 x 15 wall) and a short "lo.wmv"; DISPLAY must name
// the X server. bench/startup/run-on-x starts one and runs this pinned to cores.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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
  int presents = 0, halfPainted = 0, windowPresents = 0;
  double rssMb = 0, privateMb = 0, fileMb = 0;
  int width = 0, height = 0;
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

double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command may hold spaces: fields count from the last parenthesis.
  std::size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(all.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::atoll(f.c_str());
    if (i == 15) stime = std::atoll(f.c_str());
  }
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Execs argv in folder and waits (at most 20 s) for a finished frame of windowClass.
Run Measure(const std::vector<std::string>& argv, const std::string& folder, const std::string& windowClass) {
  Run run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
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
  const std::int64_t deadline = start + 20'000'000'000LL;
  while (!run.ok && NowNs() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t eol;
    while (!run.ok && (eol = pending.find('\n')) != std::string::npos) {
      std::istringstream line(pending.substr(0, eol));
      pending.erase(0, eol + 1);
      long long ns = 0;
      int finished = 0;
      std::string cls, size;
      if (!(line >> ns >> finished >> cls >> size)) continue;
      ++run.presents;
      if (cls != windowClass) continue;
      ++run.windowPresents;
      if (!finished) {
        ++run.halfPainted;
        continue;
      }
      run.ok = true;
      run.ms = static_cast<double>(ns - start) / 1e6;
      std::sscanf(size.c_str(), "%dx%d", &run.width, &run.height);
    }
  }
  if (run.ok) {
    run.cpuMs = CpuMs(pid);
    ReadMemory(pid, run);
  }
  ::kill(pid, SIGTERM);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Summary {
  std::vector<double> ms, cpu, rss, priv, file;
  int presentsMax = 0, halfMax = 0, windowPresentsMax = 0, failed = 0;
  void Add(const Run& r) {
    if (!r.ok) {
      ++failed;
      return;
    }
    ms.push_back(r.ms);
    cpu.push_back(r.cpuMs);
    rss.push_back(r.rssMb);
    priv.push_back(r.privateMb);
    file.push_back(r.fileMb);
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

}  // namespace

int main(int argc, char** argv) {
  std::string program, bare, only;
  int runs = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--program") program = argv[i + 1];
    else if (a == "--bare") bare = argv[i + 1];
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--only") only = argv[i + 1];
  }
  if (program.empty() || bare.empty() || !std::getenv("DISPLAY")) {
    std::fprintf(stderr, "usage: DISPLAY=:n startup_probe --program <videowall> --bare <bare_sdl_window> [--runs n] [--only grid]\n");
    return 2;
  }
  char name[] = "/tmp/vw-startup-probe-XXXXXX";
  if (!::mkdtemp(name)) return 1;
  const std::string folder = name;
  const fs::path exe = fs::absolute(program);
  // Written back before the first run: pages of a file not yet on the disk count as the process's
  // own dirty memory.
  auto copy = [](const fs::path& from, const std::string& to) {
    fs::copy_file(from, to);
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

  std::printf("%-18s %10s %8s %8s %6s %5s %10s %9s %9s\n", "", "exec-shown", "cpu", "presents", "its", "half", "rss",
              "own", "files");
  for (const Scenario& s : kScenarios) {
    if (!only.empty() && only != s.name) continue;
    WriteConfig(folder, s);
    Summary program, yardstick;
    int width = 0, height = 0;
    for (int i = 0; i < runs; ++i) {
      Run r = Measure({folder + "/videowall"}, folder, s.windowClass);
      program.Add(r);
      if (r.ok) width = r.width, height = r.height;
      if (width > 0) yardstick.Add(Measure({fs::absolute(bare).string(), std::to_string(width), std::to_string(height)}, folder, "bare"));
    }
    auto print = [](const char* what, const Summary& m) {
      std::printf("%-18s %7.0f ms %5.0f ms %8d %6d %5d %7.1f MB %6.1f MB %6.1f MB", what, Median(m.ms), Median(m.cpu),
                  m.presentsMax, m.windowPresentsMax, m.halfMax, Median(m.rss), Median(m.priv), Median(m.file));
      if (m.failed) std::printf("   (%d runs never showed a finished frame)", m.failed);
      std::printf("\n");
    };
    print(s.name, program);
    std::string label = "  bare " + std::to_string(width) + "x" + std::to_string(height);
    print(label.c_str(), yardstick);
    std::fflush(stdout);
  }
  std::printf("Medians of %d runs. presents: of every window until the awaited one showed a finished frame; its: of\n"
              "that window, the finished one included; half: of it before then (frames a user sees flash); the\n"
              "counts are the most of any run. rss: resident memory at that moment; own: of it, the process's\n"
              "own (anonymous) memory; files: pages of mapped files.\n",
              runs);
  fs::remove_all(folder);
  return 0;
}
