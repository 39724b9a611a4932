// The program started as a user starts it, with its boot video's sound track and then a message
// that beeps: on a machine without a sound device that costs one line on stderr (and the sound
// library's own messages none); with a device the sound plays and the program ends as it should;
// with a device whose sink stops taking samples the program goes on, and ends when told as soon as
// the sink lets go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/RealProgram.h"
#include "tests/app/VideoWithSound.h"
#include "tests/support/X11.h"

namespace {

namespace fs = std::filesystem;
using namespace realprogram;
using testsupport::Shell;
using testsupport::XServer;

TEST(Program, TheBootVideosSoundAndAMessagesBeepWithAndWithoutASoundDevice) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "with SDL's disk device" : "without a device");
    XServer server;
    ASSERT_EQ(testsupport::StartForRealWindows(server), "");
    // The boot-video chooser, after a message (a configured port that is missing) that beeps.
    const fs::path exe = ProgramIn(device ? "sound-disk" : "no-sound",
                                   "[config]\nsoftwareChooseMode=3\n[setting]\nauto open port=1\ncom port=250\n");
    const fs::path folder = exe.parent_path();
    WriteVideoWithSound(folder / "lo.wmv");
    std::vector<std::string> env = ProgramEnvironment(server.Name());
    const fs::path played = folder / "played.raw";
    if (device) {
      env.push_back("SDL_AUDIODRIVER=disk");
      env.push_back("SDL_DISKAUDIOFILE=" + played.string());
    } else {
      // The sound library's configuration names no device, as on a machine without a sound card.
      std::ofstream(folder / "asound.conf") << "# no devices\n";
      env.push_back("SDL_AUDIODRIVER=alsa");
      env.push_back("ALSA_CONFIG_PATH=" + (folder / "asound.conf").string());
    }
    Process program({exe.string()}, env);
    ASSERT_TRUE(program.Started());
    const std::string display = "DISPLAY=" + server.Name();
    auto geometryOf = [&](const std::string& found) {
      std::map<std::string, int> g;
      const std::string shell = Shell(display + " xdotool getwindowgeometry --shell " + found.substr(0, found.find('\n')));
      for (std::size_t at = 0; at < shell.size();) {
        std::size_t end = shell.find('\n', at), eq = shell.find('=', at);
        if (eq < end) g[shell.substr(at, eq - at)] = std::atoi(shell.substr(eq + 1, end - eq - 1).c_str());
        at = end == std::string::npos ? shell.size() : end + 1;
      }
      return g;
    };
    // The chooser is the program's one window then: the boot window has hidden itself.
    const std::string findChooser = display + " xdotool search --onlyvisible --class '" + kWindowClass + "'";
    std::string chooser;
    ASSERT_TRUE(Eventually(
        [&] { return !(chooser = Shell(findChooser)).empty() && geometryOf(chooser)["WIDTH"] == 720; }, kStartMs))
        << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // A click on the video's upper part opens the grid console, whose show tells of the missing port
    // with a message box that beeps.
    auto c = geometryOf(chooser);
    Shell(display + " xdotool mousemove " + std::to_string(c["X"] + 300) + " " + std::to_string(c["Y"] + 100) +
          " click 1");
    const std::string findBox =
        display + " xdotool search --onlyvisible --name '^Normal Large-Screen Control System$'";
    std::string box;
    ASSERT_TRUE(Eventually([&] { return !(box = Shell(findBox)).empty(); }, kStartMs)) << program.Output();
    // Closed with a click on its OK button, centred 12 pixels above the box's bottom edge.
    auto g = geometryOf(box);
    ASSERT_GT(g["WIDTH"], 100);
    Shell(display + " xdotool mousemove " + std::to_string(g["X"] + g["WIDTH"] / 2) + " " +
          std::to_string(g["Y"] + g["HEIGHT"] - 27) + " click 1");
    ASSERT_TRUE(Eventually([&] { return Shell(findBox).empty(); }, kStartMs)) << program.Output();
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
    EXPECT_EQ(Describe(program.Status()), "exit status 0") << program.Output();
    const std::string& output = program.Output();
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    if (device) {
      EXPECT_EQ(output.find("no sound"), std::string::npos) << output;
      std::error_code ec;
      EXPECT_GT(fs::file_size(played, ec), 48000u * 4 / 2) << "half a second of the sound at least";
    } else {
      std::vector<std::string> lines;
      std::istringstream said(output);
      for (std::string line; std::getline(said, line);) lines.push_back(line);
      ASSERT_EQ(lines.size(), 1u) << output;
      EXPECT_NE(lines[0].find("no sound"), std::string::npos) << lines[0];
    }
    fs::remove_all(folder);
  }
}

// The reading end of a named pipe SDL's disk device plays into, as a sound server takes a device's
// samples: it reads for `readMs` from the first sample, then takes no more, as a server that hangs,
// until released; then it reads on to the end.
class StallingSink {
 public:
  StallingSink(const fs::path& path, int readMs) : path_(path) {
    ::mkfifo(path.c_str(), 0600);
    // Open before the program opens it for writing, which waits for a reader.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    reader_ = std::thread([this, readMs] { Run(readMs); });
  }
  ~StallingSink() {
    Release();
    reader_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  void Release() { released_ = true; }
  bool Stopped() const { return stopped_; }
  Clock::time_point StoppedAt() const { return stoppedAt_.load(); }
  long long Read() const { return read_; }

 private:
  void Run(int readMs) {
    char buffer[65536];
    Clock::time_point first{};
    for (;;) {
      if (!released_ && read_ > 0 && Clock::now() - first >= std::chrono::milliseconds(readMs)) {
        if (!stopped_) stoppedAt_ = Clock::now();
        stopped_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        if (released_ && (p.revents & POLLHUP)) return;
        continue;
      }
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        if (read_ == 0) first = Clock::now();
        read_ += n;
      } else if (n == 0 && released_) {
        return;
      } else if (n == 0) {
        // No writer yet, or between two: a pipe without one reads as ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }

  fs::path path_;
  int fd_ = -1;
  std::thread reader_;
  std::atomic<bool> released_{false};
  std::atomic<bool> stopped_{false};
  std::atomic<Clock::time_point> stoppedAt_{};
  std::atomic<long long> read_{0};
};

// The console shows 0.3 to 0.4 s after the click with a sink that reads, and took over a minute
// with one that stopped; the bound leaves room for a busy machine, and for the sanitizers, under
// which the console alone takes seconds to make. At the end the sanitizers' own work (the leak
// check, the thread sanitizer's report) comes on top.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kAnswerMs = 15000;
constexpr int kSoundEndMs = 4000;
#else
constexpr int kAnswerMs = 3000;
constexpr int kSoundEndMs = 1000;
#endif

TEST(Program, ASoundDeviceWhoseSinkStopsLeavesTheWindowsAnsweringAndTheEndPrompt) {
  if (std::string why = MissingTools({"Xvfb", "xdotool"}); !why.empty()) GTEST_SKIP() << why;
  // Told to end after the sink lets the device go, and while it still holds it.
  for (bool releasedFirst : {true, false}) {
    SCOPED_TRACE(releasedFirst ? "the sink released before the end" : "the sink held at the end");
    XServer server;
    ASSERT_EQ(testsupport::StartForRealWindows(server), "");
    const fs::path exe = ProgramIn("sound-stall", "[config]\nsoftwareChooseMode=3\n");
    const fs::path folder = exe.parent_path();
    WriteVideoWithSound(folder / "lo.wmv", 10);
    StallingSink sink(folder / "sink", 1500);
    std::vector<std::string> env = ProgramEnvironment(server.Name());
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + (folder / "sink").string());
    Process program({exe.string()}, env);
    ASSERT_TRUE(program.Started());
    const std::string display = "DISPLAY=" + server.Name();
    Geometry chooser;
    ASSERT_TRUE(Eventually(
        [&] {
          for (const Geometry& g : ShownWindows(server.Name()))
            if (g.width == 720) chooser = g;
          return chooser.width == 720;
        },
        kStartMs))
        << program.Output();
    // The sink stops 1.5 s into the sound; the pipe fills a third of a second later.
    ASSERT_TRUE(Eventually([&] { return sink.Stopped(); }, kStartMs)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000) - (Clock::now() - sink.StoppedAt()));
    // A click on the video's upper part brings up the grid console, as with a sink that reads.
    const auto clicked = Clock::now();
    Shell(display + " xdotool mousemove " + std::to_string(chooser.x + 300) + " " + std::to_string(chooser.y + 100) +
          " click 1");
    ASSERT_TRUE(Eventually([&] { return ConsoleWindow(server.Name()).width > 720; }, kStartMs)) << program.Output();
    const auto answered = Clock::now() - clicked;
    std::printf("the console %lld ms after the click\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(answered).count()));
    EXPECT_LT(answered, std::chrono::milliseconds(kAnswerMs)) << "the window thread waited on the sound device";
    // Told to end, the program leaves the stuck device to the process's end; the end itself then
    // waits for the sink only as SDL's disk device writes through the C library, whose last flush
    // writes into the pipe too.
    if (releasedFirst) {
      sink.Release();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      program.Signal(SIGTERM);
    } else {
      program.Signal(SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      sink.Release();
    }
    const auto told = Clock::now();
    ASSERT_TRUE(program.WaitEnd(kPromptEndMs)) << program.Output();
    const auto ended = Clock::now() - told;
    std::printf("ended %lld ms after %s\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ended).count()),
                releasedFirst ? "SIGTERM" : "the release");
    EXPECT_LT(ended, std::chrono::milliseconds(kSoundEndMs));
    EXPECT_EQ(Describe(program.Status()), "exit status 0") << program.Output();
    EXPECT_EQ(program.Output().find("no sound"), std::string::npos) << program.Output();
    EXPECT_EQ(program.Output().find("busy"), std::string::npos) << program.Output();
    EXPECT_GT(sink.Read(), 48000 * 4) << "a second of the sound at least";
  }
}

}  // namespace
