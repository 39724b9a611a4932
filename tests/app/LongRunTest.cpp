// The long run: the real program on an X server of its own, driven as an operator drives it for a
// while (scenes browsed every second, dialogs opened and closed, selections dragged across the wall)
// with its devices at the far ends of real links, and what it holds sampled all along: its memory,
// threads and descriptors stay where they stood once warm, a recall reaches the devices every
// second, and SIGTERM still ends it at once.
//
// The suite runs a short form; VW_LONG_RUN_SECONDS sets the length (scripts/long-run runs ten
// minutes). The figures go to artifacts/long-run/<link>.txt.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/net/Tcp.h"
#include "tests/app/RealProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/SerialPeer.h"
#include "tests/support/X11.h"

namespace longrun {
namespace {

using namespace realprogram;
using testsupport::SerialPeer;
using testsupport::Shell;
using testsupport::XServer;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

int RunSeconds() {
  const char* env = std::getenv("VW_LONG_RUN_SECONDS");
  const int seconds = env ? std::atoi(env) : 0;
  return seconds > 0 ? seconds : 30;
}

// ---- What the process holds --------------------------------------------------------------------

struct Sample {
  double at = 0;  // seconds since browsing began
  long rssKb = 0, pssKb = 0, anonKb = 0;
  int threads = 0, descriptors = 0;
};

long KbField(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("\n" + name + ":");
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + name.size() + 2);
}

Sample Take(pid_t pid, double at) {
  const std::string proc = "/proc/" + std::to_string(pid);
  Sample s;
  s.at = at;
  std::stringstream rollup, status;
  rollup << "\n" << std::ifstream(proc + "/smaps_rollup").rdbuf();
  status << "\n" << std::ifstream(proc + "/status").rdbuf();
  s.rssKb = KbField(rollup.str(), "Rss");
  s.pssKb = KbField(rollup.str(), "Pss");
  s.anonKb = KbField(rollup.str(), "Anonymous");
  s.threads = static_cast<int>(KbField(status.str(), "Threads"));
  std::error_code error;
  for (auto it = fs::directory_iterator(proc + "/fd", error); !error && it != fs::directory_iterator(); it.increment(error))
    ++s.descriptors;
  return s;
}

// ---- What reaches the devices --------------------------------------------------------------------

// Reads a link's far end on a thread of its own and keeps the time each scene recall to the whole
// wall (C6 11 FF 5A n BB) arrived; everything else on the link is counted and dropped.
class RecallWatch {
 public:
  using Read = std::function<long(std::uint8_t*, std::size_t)>;  // waits a little; <= 0 for nothing
  explicit RecallWatch(Read read) : read_(std::move(read)), thread_([this] { Run(); }) {}
  ~RecallWatch() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Clock::time_point> Recalls() const {
    std::lock_guard lock(mutex_);
    return recalls_;
  }
  long long Bytes() const { return bytes_; }

 private:
  void Run() {
    std::vector<std::uint8_t> pending;
    std::uint8_t chunk[4096];
    while (!stop_) {
      const long n = read_(chunk, sizeof chunk);
      if (n <= 0) continue;
      const auto now = Clock::now();
      bytes_ += n;
      pending.insert(pending.end(), chunk, chunk + n);
      std::size_t at = 0;
      for (; at + 6 <= pending.size(); ++at) {
        const std::uint8_t* f = &pending[at];
        if (f[0] == 0xC6 && f[1] == 0x11 && f[2] == 0xFF && f[3] == 0x5A && f[5] == 0xBB) {
          std::lock_guard lock(mutex_);
          recalls_.push_back(now);
        }
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
    }
  }

  Read read_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> bytes_{0};
  mutable std::mutex mutex_;
  std::vector<Clock::time_point> recalls_;
  std::thread thread_;
};

// ---- The program and its links -------------------------------------------------------------------

// The grid console browsing scenes 1 to 16 a second apart once started, its links opened at start;
// each recall goes to the screens and to both matrices (makes whose recall is a binary frame).
std::string Config(const std::string& link) {
  return "[config]\nsoftwareChooseMode=1\nsoftwareType=1\n[setting]\n" + link +
         "auto open port=1\nyall=1\nvideomux=16\nvgamux=10\n[scene]\nTime C=1\nscene A=1\nscene B=16\n";
}

// ---- The operator --------------------------------------------------------------------------------

// Where the console's controls lie in its client area (which lies at kClientX, kClientY in its
// window), as it lays them out on this X server. The wall grid of the 3 × 3 wall: its first cell's
// top left and a cell's size, in the client.
constexpr int kGridLeft = 2 + 16, kGridTop = 175 + 14, kCellWidth = 243, kCellHeight = 98;
// The service mode's page of scene browsing: its tab, and its start button.
constexpr int kBrowseTabX = 460, kBrowseTabY = 511, kBrowseButtonX = 697, kBrowseButtonY = 582;

// A dialog the console opens from a button, and its closing button, from the dialog's bottom right
// inside its frame.
struct Dialog {
  const char* name;
  int openX, openY;
  int closeFromRight, closeFromBottom;
};
constexpr int kDialogFrame = 3;
// The scene list's rename dialog, the communication settings and the version window, each left by
// its Cancel or Exit button.
constexpr Dialog kRename{"the scene rename dialog", 814, 475, 300 - 241, 112 - 86};
constexpr Dialog kCommSettings{"the communication settings", 90, 109, 440 - 388, 392 - 370};
constexpr Dialog kVersion{"the version window", 634, 109, 320 - 224, 180 - 143};

class Operator {
 public:
  Operator(std::string display, Geometry console) : env_("DISPLAY=" + std::move(display) + " "), console_(console) {}

  void Xdotool(const std::string& command) const { Shell(env_ + "xdotool " + command); }
  // A point of the console's client area.
  std::string At(int x, int y) const {
    return std::to_string(console_.x + kClientX + x) + " " + std::to_string(console_.y + kClientY + y);
  }
  std::string Cell(int column, int row) const {
    return At(kGridLeft + kCellWidth * (column - 1) + kCellWidth / 2, kGridTop + kCellHeight * (row - 1) + kCellHeight / 2);
  }
  void Click(const std::string& at) const { Xdotool("mousemove " + at + " click 1"); }

  // The scene browsing panel shows in the service mode (the first cell selected, then '*'); its
  // button starts the browsing, and the service mode is left again (another cell, '*').
  void StartSceneBrowsing() const {
    Click(Cell(1, 1));
    Xdotool("type '*'");
    Click(At(kBrowseTabX, kBrowseTabY));
    Click(At(kBrowseButtonX, kBrowseButtonY));
    Click(Cell(2, 2));
    Xdotool("type '*'");
  }

  // A selection dragged across the wall, from one cell to another, the pointer moving in steps.
  void DragSelection(int fromColumn, int fromRow, int toColumn, int toRow) const {
    std::string steps = "mousemove " + Cell(fromColumn, fromRow) + " mousedown 1";
    for (int i = 1; i <= 4; ++i) {
      const int x = kGridLeft + kCellWidth * (fromColumn - 1) + kCellWidth / 2 +
                    kCellWidth * (toColumn - fromColumn) * i / 4;
      const int y = kGridTop + kCellHeight * (fromRow - 1) + kCellHeight / 2 +
                    kCellHeight * (toRow - fromRow) * i / 4;
      steps += " sleep 0.05 mousemove " + At(x, y);
    }
    Xdotool(steps + " sleep 0.05 mouseup 1");
  }

  // A dialog opened from its button and closed by its own: false when it did not show or did not
  // go. It is the one window of the program beside the console.
  bool DialogOpenedAndClosed(const std::string& display, const Dialog& dialog) const {
    Click(At(dialog.openX, dialog.openY));
    std::vector<Geometry> shown;
    if (!Eventually([&] { return (shown = ShownWindows(display)).size() == 2; }, testsupport::kRealWaitMs)) return false;
    const Geometry& d = shown[0].window == console_.window ? shown[1] : shown[0];
    Xdotool("mousemove " + std::to_string(d.x + d.width - kDialogFrame - dialog.closeFromRight) + " " +
            std::to_string(d.y + d.height - kDialogFrame - dialog.closeFromBottom) + " click 1");
    return Eventually([&] { return ShownWindows(display).size() == 1; }, testsupport::kRealWaitMs);
  }

 private:
  std::string env_;
  Geometry console_;
};

// ---- The run -------------------------------------------------------------------------------------

struct Link {
  const char* name;
  bool serial;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void OperatorsRun(const Link& link) {
  if (std::string why = MissingTools({"Xvfb", "xdotool", "xwd"}); !why.empty()) GTEST_SKIP() << why;
  const int seconds = RunSeconds();
  // Memory, threads and descriptors are held to what they were once the program is warm: every
  // dialog and gesture done a few times, every page it touches made.
  const double warm = std::min(60.0, seconds / 3.0);

  XServer server;
  ASSERT_EQ(server.Start(true), "");
  std::vector<SerialPeer> lines(3);
  platform::TcpListener bridge;
  std::string linkConfig;
  if (link.serial) {
    linkConfig = "serialCtrl=1\ncom port=1\ncom port A=2\ncom port B=3\nauto open port A=1\nauto open port B=1\n";
  } else {
    ASSERT_TRUE(bridge.Listen());
    linkConfig = "serialCtrl=0\nIPAddress=127.0.0.1\nPort=" + std::to_string(bridge.Port()) + "\n";
  }
  const fs::path exe = ProgramIn(std::string("long-run-") + link.name, Config(linkConfig));
  std::vector<std::string> argv = {exe.string()};
  if (link.serial) {
    std::string why;
    argv = OnSerialPorts(exe.string(), {lines[0].DevicePath(), lines[1].DevicePath(), lines[2].DevicePath()}, why);
    if (argv.empty()) GTEST_SKIP() << "no serial ports for the program: " << why;
  }
  Process program(argv, ProgramEnvironment(server.Name()));
  ASSERT_TRUE(program.Started());

  // The devices: the screens' line (or the bridge) watched for recalls, the matrices' lines read.
  platform::TcpConnection peer;
  std::vector<std::unique_ptr<RecallWatch>> watches;
  if (link.serial) {
    for (SerialPeer& line : lines)
      watches.push_back(std::make_unique<RecallWatch>([&line](std::uint8_t* data, std::size_t size) {
        const SerialPeer::Bytes got = line.Receive(1, 100);
        std::copy_n(got.begin(), std::min(got.size(), size), data);
        return static_cast<long>(std::min(got.size(), size));
      }));
  } else {
    ASSERT_TRUE(bridge.Accept(peer, kStartMs)) << program.Output();
    watches.push_back(std::make_unique<RecallWatch>([&peer](std::uint8_t* data, std::size_t size) {
      if (peer.IsOpen()) return peer.Receive(data, size, 100);
      usleep(100000);
      return -1L;
    }));
  }

  Geometry console;
  ASSERT_TRUE(Eventually([&] { return (console = ConsoleWindow(server.Name())).width > 900; }, kStartMs))
      << program.Output();
  const Operator hand(server.Name(), console);
  hand.StartSceneBrowsing();
  ASSERT_TRUE(Eventually([&] { return !watches[0]->Recalls().empty(); }, testsupport::kRealWaitMs))
      << "no scene recall reached the devices once browsing was started\n" << program.Output();

  // The operator's round, a step every two seconds, the figures sampled before each.
  const auto begin = Clock::now();
  std::vector<Sample> samples;
  int rounds = 0;
  std::string failed;
  for (auto next = begin; Clock::now() - begin < std::chrono::seconds(seconds) && failed.empty();) {
    samples.push_back(Take(program.Pid(), Seconds(Clock::now() - begin)));
    // A selection dragged, then a dialog opened and closed, in turns.
    const int step = rounds++;
    static constexpr int kDrags[][4] = {{1, 1, 3, 3}, {3, 1, 1, 2}, {2, 3, 2, 1}};
    static constexpr const Dialog* kDialogs[] = {&kRename, &kCommSettings, &kVersion};
    if (step % 2 == 0) {
      const auto& d = kDrags[step / 2 % 3];
      hand.DragSelection(d[0], d[1], d[2], d[3]);
    } else if (const Dialog& dialog = *kDialogs[step / 2 % 3]; !hand.DialogOpenedAndClosed(server.Name(), dialog)) {
      failed = std::string(dialog.name) + " did not open and close";
    }
    if (program.WaitEnd(0)) failed = "the program ended: " + Describe(program.Status());
    // A sanitizer's report ends the run at once (the race, not the minutes after it, is the news).
    if (program.Output().find("Sanitizer") != std::string::npos) failed = "a sanitizer reported";
    next += std::chrono::seconds(2);
    std::this_thread::sleep_until(next);
  }
  const std::vector<Clock::time_point> recalls = watches[0]->Recalls();
  const auto end = Clock::now();
  samples.push_back(Take(program.Pid(), Seconds(Clock::now() - begin)));
  testsupport::Screenshot shot;
  testsupport::ParseXwd(Shell("DISPLAY=" + server.Name() + " xwd -root -silent"), shot);
  std::vector<long long> bytes;
  for (const auto& watch : watches) bytes.push_back(watch->Bytes());

  // SIGTERM, timed to the end of the process.
  const auto asked = Clock::now();
  program.Signal(SIGTERM);
  const bool ended = program.WaitEnd(kPromptEndMs);
  const double endedIn = Seconds(Clock::now() - asked);
  watches.clear();
  ASSERT_TRUE(failed.empty()) << failed << "\n" << program.Output();
  ASSERT_TRUE(ended) << "still running " << kPromptEndMs << " ms after SIGTERM";

  // The figures, kept beside the screenshots.
  const Sample first = samples.front();
  const Sample warmed = *std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.at >= warm; });
  const Sample last = samples.back();
  std::vector<double> gaps;
  for (std::size_t i = 1; i < recalls.size(); ++i)
    if (recalls[i] > begin) gaps.push_back(Seconds(recalls[i] - recalls[i - 1]));
  std::vector<double> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  // The silence since the last recall is held to the same bound: browsing must not stop.
  const double silence = Seconds(end - recalls.back());
  std::ostringstream figures;
  figures << link.name << ": " << seconds << " s of run, " << rounds << " operator steps\n";
  figures << "time s\tRSS kB\tPSS kB\tanon kB\tthreads\tdescriptors\n";
  for (const Sample& s : samples)
    figures << s.at << "\t" << s.rssKb << "\t" << s.pssKb << "\t" << s.anonKb << "\t" << s.threads << "\t" << s.descriptors << "\n";
  figures << "bytes the devices got:";
  for (long long n : bytes) figures << " " << n;
  figures << "\nrecalls " << gaps.size();
  if (!sorted.empty())
    figures << ", interval min " << sorted.front() << " s, median " << sorted[sorted.size() / 2] << " s, max "
            << sorted.back() << " s";
  figures << "; the last " << silence << " s before the end\n";
  figures << "PSS kB at the start, once warm (" << warmed.at << " s), at the end: " << first.pssKb << ", " << warmed.pssKb
          << ", " << last.pssKb << "; own anonymous memory: " << first.anonKb << ", " << warmed.anonKb << ", "
          << last.anonKb << "; RSS: " << first.rssKb << ", " << warmed.rssKb << ", " << last.rssKb << "\n";
  figures << "threads: " << first.threads << ", " << warmed.threads << ", " << last.threads
          << "; descriptors: " << first.descriptors << ", " << warmed.descriptors << ", " << last.descriptors << "\n";
  figures << "SIGTERM to the end: " << endedIn * 1000 << " ms, " << Describe(program.Status()) << "\n";
  std::ofstream(testsupport::ArtifactPath(std::string("long-run/") + link.name + ".txt")) << figures.str();
  std::cout << figures.str().substr(figures.str().find("bytes the devices"));
  if (shot.width > 0)
    platform::WritePng(testsupport::ArtifactPath(std::string("long-run/") + link.name + ".png"), shot.pixels.data(),
                       shot.width, shot.height, shot.width);

  // What the operator did left nothing behind. The proportional share is only reported: it moves
  // with the other processes that map the same libraries. Under a sanitizer the memory is mostly
  // the sanitizer's own (its shadow and its history of every access grow with the run).
  if (!kSanitized) {
    EXPECT_LT(last.rssKb - warmed.rssKb, 3 * 1024) << figures.str();
    EXPECT_LT(last.anonKb - warmed.anonKb, 3 * 1024) << figures.str();
  }
  EXPECT_EQ(last.threads, warmed.threads) << figures.str();
  EXPECT_EQ(last.descriptors, warmed.descriptors) << figures.str();
  // Every device heard from the program (the matrices too, on their own lines).
  for (long long n : bytes) EXPECT_GT(n, 0) << figures.str();
  // A recall every second: none missed, none late by more than a beat of a busy machine (the
  // timer's second is counted from the tick's handling, so the beat drifts by a few milliseconds).
  const double beat = kSanitized ? 3.0 : 1.5;
  if (!sorted.empty()) {
    EXPECT_LT(sorted.back(), beat) << figures.str();
  }
  EXPECT_LT(silence, beat) << figures.str();
  // And it still ends at once, through its message loop, with nothing said.
  EXPECT_LT(endedIn, kSanitized ? kPromptEndMs / 1000.0 : 1.0);
  EXPECT_EQ(Describe(program.Status()), "exit status 0");
  EXPECT_EQ(program.Output(), "");
  fs::remove_all(exe.parent_path());
}

TEST(LongRun, OnThreeSerialPorts) { OperatorsRun({"serial-ports", true}); }
TEST(LongRun, OnTheNetworkBridge) { OperatorsRun({"network-bridge", false}); }

}  // namespace
}  // namespace longrun
