#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/classes/MediaPlayer.h"
#include "platform/display/SdlAudio.h"
#include "platform/media/Video.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"

namespace {

// What the code under test writes on stderr, from the capture's start to Lines(), in a file of the
// artifacts: the sound thread writes its one line from its own thread, so only the descriptor
// itself can be caught.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string& name) : FPath(testsupport::ArtifactPath(name)) {
    std::fflush(stderr);
    FSaved = ::dup(2);
    const int file = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
      ::dup2(file, 2);
      ::close(file);
    }
  }
  ~StderrCapture() { Restore(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Gives stderr back and reads what was written meanwhile, a line each.
  std::vector<std::string> Lines() {
    Restore();
    std::ifstream in(FPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  void Restore() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    ::dup2(FSaved, 2);
    ::close(FSaved);
    FSaved = -1;
  }

  std::string FPath;
  int FSaved = -1;
};

std::string WriteColours(const std::string& name);

TEST(MediaPlayer, OpenReportsTheDevicesFailureAndTheOtherCallsNeedAnOpenDevice) {
  TComponent form(nullptr);
  auto* mp = new TMediaPlayer(&form);
  auto* panel = new TCustomControl(&form);
  mp->SetDisplay(panel);

  mp->SetFileName(testsupport::ArtifactPath("no-such-video.wmv"));
  try {
    mp->Open();
    FAIL() << "a missing file opened";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(e.Message(), "The specified file cannot be found. Make sure the path and filename are correct.");
  }
  EXPECT_EQ(mp->Error(), 275);

  String path = testsupport::ArtifactPath("lo.wmv");
  std::ofstream(path) << "not really a video";
  mp->SetFileName(path);
  EXPECT_THROW(mp->Open(), EMCIDeviceError);
  EXPECT_EQ(mp->Error(), 304);
  std::remove(path.c_str());

  // The decoding libraries are loaded when a video is first opened; a machine without them gets
  // the device's own failure, and with them in place again the video opens.
  path = WriteColours("lo.wmv");
  platform::media::SetLibraryNamesForTesting("libavutil.so.0-missing", "", "", "");
  mp->SetFileName(path);
  try {
    mp->Open();
    ADD_FAILURE() << "opened without its libraries";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(e.Message(), "The video decoding libraries (libavformat, libavcodec, libswscale) cannot be loaded.");
  }
  EXPECT_EQ(mp->Error(), 266);
  platform::media::SetLibraryNamesForTesting("", "", "", "");
  platform::media::OpenResult result;
  EXPECT_TRUE(platform::media::VideoReader::Open(path, result));
  EXPECT_EQ(result, platform::media::OpenResult::Ok);
  std::remove(path.c_str());

  EXPECT_THROW(mp->Play(), EMCIDeviceError);
  EXPECT_THROW(mp->SetDisplayRect(win::RECT{0, 0, 720, 576}), EMCIDeviceError);
  EXPECT_EQ(mp->Error(), 263);
  mp->Close();
  EXPECT_EQ(mp->Error(), 0);
  EXPECT_EQ(mp->Mode(), mpNotReady);

  delete panel;
  EXPECT_EQ(mp->Display(), nullptr);
}

// Red, green, blue and white, a tenth of a second each, 64 x 48.
const std::uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

std::string WriteColours(const std::string& name) {
  std::string path = testsupport::ArtifactPath(name);
  std::string error;
  auto writer = platform::media::VideoWriter::Create(path, 64, 48, 10, error);
  EXPECT_TRUE(writer) << error;
  for (std::uint32_t c : kColours) {
    std::vector<std::uint32_t> frame(64 * 48, c);
    EXPECT_TRUE(writer->Write(frame.data()));
  }
  EXPECT_TRUE(writer->Finish());
  return path;
}

class MediaPlayback : public formtest::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form = new TForm(nullptr, 0);
    form->SetBounds(100, 100, 400, 300);
    panel = new formtest::TDemoPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 320, 240);
    panel->SetColor(clGray);
    mp = new TMediaPlayer(form);
    mp->SetParent(form);
    mp->SetVisible(false);
    mp->SetDisplay(panel);
    form->Show();
    Pump();
  }
  void TearDown() override {
    delete form;
    // The sound thread ends with the test, its device closed and the sound library quit, as the
    // display's end does in the program: what the library made is not left to the process's exit.
    platform::sdl::ForgetSoundForTesting();
    FormTest::TearDown();
  }
  // The colour at a point of the panel, to the nearest of the four (or the panel's grey).
  std::uint32_t Seen(int x, int y) {
    std::uint32_t px = ScreenPixel(At(panel, x, y).x, At(panel, x, y).y);
    auto near = [&](std::uint32_t c) {
      for (int shift : {16, 8, 0})
        if (std::abs(int((px >> shift) & 0xFF) - int((c >> shift) & 0xFF)) > 40) return false;
      return true;
    };
    for (std::uint32_t c : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x808080u, 0x000000u})
      if (near(c)) return c;
    return px | 0xFF000000u;
  }

  // Puts the platform's clock on the real one from now on, for what the device plays in real time.
  void StartRealTime() {
    realStart = std::chrono::steady_clock::now();
    realBase = clock->NowMs();
    seen = {Seen(50, 50)};
    longestTick = {};
  }
  // Runs the loop in real time while `go` holds (10 s from the start at most), noting each change of
  // the picture and the longest turn of the window thread.
  void RunInRealTime(const std::function<bool()>& go) {
    while (go() && std::chrono::steady_clock::now() - realStart < std::chrono::seconds(10)) {
      const auto before = std::chrono::steady_clock::now();
      clock->AdvanceTo(realBase + std::chrono::duration_cast<std::chrono::milliseconds>(before - realStart).count());
      Pump();
      if (std::uint32_t now = Seen(50, 50); seen.back() != now) seen.push_back(now);
      longestTick = std::max(longestTick, std::chrono::steady_clock::now() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  TForm* form = nullptr;
  formtest::TDemoPanel* panel = nullptr;
  TMediaPlayer* mp = nullptr;
  std::chrono::steady_clock::time_point realStart;
  std::uint64_t realBase = 0;
  std::vector<std::uint32_t> seen;
  std::chrono::steady_clock::duration longestTick{};
};

TEST_F(MediaPlayback, FramesShowAtTheirTimesStretchedToTheDisplayRectangle) {
  mp->SetFileName(WriteColours("colours.wmv"));
  mp->Open();
  EXPECT_EQ(mp->Mode(), mpStopped);
  // The rectangle is the video's own size until set.
  EXPECT_EQ(mp->DisplayRect().right, 64);
  mp->SetDisplayRect(win::RECT{10, 20, 210, 120});
  Pump();
  EXPECT_EQ(Seen(100, 60), 0xFF0000u) << "the first frame shows once open";
  EXPECT_EQ(Seen(5, 5), 0x808080u) << "outside the rectangle";
  EXPECT_EQ(Seen(220, 60), 0x808080u);
  std::uint64_t start = clock->NowMs();
  mp->Play();
  for (int i = 0; i < 4; ++i) {
    clock->AdvanceTo(start + 100 * i + 99);
    Pump();
    EXPECT_EQ(Seen(100, 60), kColours[i]) << "frame " << i;
    EXPECT_EQ(Seen(11, 21), kColours[i]) << "frame " << i << " at the rectangle's corner";
  }
  RunFor(200);
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(mp->Length(), 400);
  EXPECT_EQ(mp->Position(), 400);
  EXPECT_EQ(Seen(100, 60), 0xFFFFFFu) << "the last frame stays";
  panel->Invalidate();
  RedrawWindow(panel->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN);
  EXPECT_EQ(Seen(100, 60), 0xFFFFFFu) << "and repaints";
  // Clicks on the picture reach the display.
  int clicks = 0;
  panel->OnClick = [&](TObject*) { ++clicks; };
  ClickAt(At(panel, 100, 60));
  EXPECT_EQ(clicks, 1);
}

TEST_F(MediaPlayback, LateFramesAreSkippedAndAHiddenDisplayShowsNone) {
  mp->SetFileName(WriteColours("colours-late.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  std::uint64_t start = clock->NowMs();
  mp->Play();
  Pump();
  EXPECT_EQ(Seen(50, 50), 0xFF0000u);
  // The loop was busy for a quarter of a second: the frame due now shows, not the one missed.
  clock->AdvanceTo(start + 250);
  Pump();
  EXPECT_EQ(Seen(50, 50), 0x0000FFu);
  panel->Hide();
  clock->AdvanceTo(start + 350);
  Pump();
  EXPECT_EQ(mp->Mode(), mpPlaying);
  panel->Show();
  Pump();
  EXPECT_EQ(Seen(50, 50), 0x0000FFu) << "nothing was presented while hidden";
  RunFor(100);
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(Seen(50, 50), 0xFFFFFFu) << "the last frame once shown again";
  mp->Close();
  EXPECT_EQ(mp->Mode(), mpNotReady);
  EXPECT_EQ(mp->Length(), 0);
}

// A clip with sound: black and silent, then white with a 1 kHz tone, twice over, 400 ms each (the
// sound track, 48 kHz stereo, is cut short after `soundMs` where given).
constexpr int kSoundRate = 48000;
constexpr int kSegmentMs = 400;

std::string WriteToneVideo(const std::string& name, int soundMs = 4 * kSegmentMs) {
  std::string path = testsupport::ArtifactPath(name);
  std::string error;
  auto writer = platform::media::VideoWriter::Create(path, 64, 48, 10, error, kSoundRate);
  EXPECT_TRUE(writer) << error;
  if (!writer) return path;
  std::vector<std::int16_t> tenth(kSoundRate / 10 * 2);
  for (int i = 0; i < 4 * kSegmentMs / 100; ++i) {
    const bool white = (i * 100 / kSegmentMs) % 2 == 1;
    std::vector<std::uint32_t> frame(64 * 48, white ? 0xFFFFFF : 0x000000);
    EXPECT_TRUE(writer->Write(frame.data()));
    if (i * 100 >= soundMs) continue;
    for (std::size_t k = 0; k < tenth.size() / 2; ++k) {
      const double t = static_cast<double>(i * kSoundRate / 10 + k) / kSoundRate;
      tenth[2 * k] = tenth[2 * k + 1] =
          white ? static_cast<std::int16_t>(10000 * std::sin(2 * std::numbers::pi * 1000 * t)) : 0;
    }
    EXPECT_TRUE(writer->WriteSound(tenth.data(), tenth.size() / 2));
  }
  EXPECT_TRUE(writer->Finish());
  return path;
}

// Whether each 5 ms of the samples holds the tone.
std::vector<bool> ToneAt(const std::vector<std::int16_t>& samples) {
  constexpr std::size_t kWindow = kSoundRate / 200;
  std::vector<bool> tone;
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    double sum = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) sum += double(samples[i]) * samples[i];
    tone.push_back(std::sqrt(sum / kWindow) > 3000);
  }
  return tone;
}

// A sound device that plays only what the test takes of it, a step at a time: the sound's clock
// then moves in the test's steps, beside the platform's virtual clock, however late a busy machine
// lets the test run.
class SteppedSoundDevice final : public platform::sdl::SoundBackend {
 public:
  bool Start(std::string&) override { return true; }
  void Quit() override {}
  std::uint32_t Open(const SDL_AudioSpec& want, std::string&) override {
    std::lock_guard lock(mutex_);
    want_ = want;
    open_ = true;
    return 1;
  }
  bool WentAway(std::uint32_t, std::string&) override { return false; }
  void Close(std::uint32_t) override {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  // The device's call for `ms` more of the mix; its left channel is added to `played`.
  bool Take(int ms, std::vector<std::int16_t>& played) {
    std::lock_guard lock(mutex_);  // a close waits for the call, as the library's does
    if (!open_) return false;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(want_.freq / 1000 * ms * want_.channels));
    want_.callback(want_.userdata, reinterpret_cast<Uint8*>(buffer.data()), static_cast<int>(buffer.size() * 2));
    for (std::size_t i = 0; i < buffer.size(); i += want_.channels) played.push_back(buffer[i]);
    return true;
  }

 private:
  std::mutex mutex_;
  SDL_AudioSpec want_{};
  bool open_ = false;
};

TEST_F(MediaPlayback, TheSoundPlaysInStepWithThePicture) {
  SteppedSoundDevice device;
  platform::sdl::ForgetSoundForTesting(&device);
  // The sound thread is done with the device before the device goes, however the test ends.
  struct LetGo {
    ~LetGo() { platform::sdl::ForgetSoundForTesting(); }
  } letGo;
  mp->SetFileName(WriteToneVideo("tone.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  Pump();
  ASSERT_EQ(Seen(50, 50), 0x000000u);

  // Each step the device takes 5 ms of sound and the platform's clock moves 5 ms on. Each change
  // of the picture is noted with how much sound the device had taken when it showed.
  constexpr int kStepMs = 5;
  struct Change {
    std::uint32_t colour;
    std::int64_t playedMs;
  };
  std::vector<Change> changes;
  std::vector<std::int16_t> samples;
  mp->Play();
  platform::sdl::SettleSoundForTesting();
  std::uint32_t shown = 0x000000;
  for (int step = 0; mp->Mode() == mpPlaying && step < 1000; ++step) {
    ASSERT_TRUE(device.Take(kStepMs, samples)) << "the device was let go at " << step * kStepMs << " ms";
    clock->AdvanceTo(clock->NowMs() + kStepMs);
    Pump();
    if (std::uint32_t now = Seen(50, 50); now != shown) {
      changes.push_back({now, static_cast<std::int64_t>(samples.size()) * 1000 / kSoundRate});
      shown = now;
    }
  }
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(mp->Position(), 4 * kSegmentMs);
  // The device plays silence after the track, past the end of a track that came late.
  for (int step = 0; step < 200 / kStepMs; ++step) device.Take(kStepMs, samples);
  mp->Close();

  ASSERT_GE(samples.size(), std::size_t{kSoundRate} * 4 * kSegmentMs / 1000) << "the whole track was played";
  // The tone comes and goes where the track has it, to the 5 ms of a window: the device took the
  // track's first sample at its first call.
  std::vector<bool> tone = ToneAt(samples);
  std::vector<std::int64_t> edges;
  for (std::size_t i = 1; i < tone.size(); ++i)
    if (tone[i] != tone[i - 1]) edges.push_back(static_cast<std::int64_t>(i) * 5);
  ASSERT_EQ(edges.size(), 4u) << "silence, tone, silence, tone, silence";
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(edges[k], (k + 1) * kSegmentMs, 5) << "edge " << k;
  // Its pitch: two crossings of zero a period.
  int crossings = 0;
  for (std::size_t i = kSoundRate / 2; i < std::size_t{kSoundRate} * 3 / 4; ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  EXPECT_NEAR(crossings, 2 * 1000 / 4, 5);
  // And the picture changed as the sound did: once the device had taken the sound of the change,
  // and before it had taken much more (its step, and the window thread's tick after it).
  ASSERT_EQ(changes.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(changes[k].colour, k % 2 == 0 ? 0xFFFFFFu : 0x000000u);
    EXPECT_GE(changes[k].playedMs, edges[k]) << "change " << k;
    EXPECT_LE(changes[k].playedMs, edges[k] + 3 * kStepMs) << "change " << k;
  }
}

TEST_F(MediaPlayback, WithSoundPlayPausesAndRepeatsAndAShortTrackLeavesThePicturePlayingToItsEnd) {
  const std::string played = testsupport::ArtifactPath("media-sound-short.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  platform::sdl::ForgetSoundForTesting();
  // The sound ends a little after the first tone sets in.
  mp->SetFileName(WriteToneVideo("tone-short.wmv", 500));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t base = clock->NowMs();
  // Runs the loop in real time while `go` holds.
  auto runWhile = [&](auto go) {
    while (go() && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      clock->AdvanceTo(base + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  mp->Play();
  runWhile([&] { return mp->Position() < 200; });
  mp->Pause();
  const std::int64_t pausedAt = mp->Position();
  const auto pauseEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  runWhile([&] { return std::chrono::steady_clock::now() < pauseEnds; });
  EXPECT_EQ(mp->Mode(), mpPaused);
  EXPECT_EQ(mp->Position(), pausedAt);
  EXPECT_EQ(Seen(50, 50), 0x000000u);
  mp->Play();
  std::vector<std::uint32_t> seen{Seen(50, 50)};
  runWhile([&] {
    if (std::uint32_t now = Seen(50, 50); seen.back() != now) seen.push_back(now);
    return mp->Mode() == mpPlaying;
  });
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(mp->Position(), 4 * kSegmentMs);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4 * kSegmentMs + 250))
      << "the picture kept its pace, and the pause";
  // Played again from the start.
  mp->Play();
  EXPECT_EQ(mp->Mode(), mpPlaying);
  EXPECT_LT(mp->Position(), 100);
  EXPECT_EQ(Seen(50, 50), 0x000000u);
  mp->Stop();
}

TEST_F(MediaPlayback, WithoutASoundDeviceThePicturePlaysAloneAndOneLineSaysSo) {
  // The sound library finds no device: its configuration names none, as on a machine without a
  // sound card, where it would write a dozen lines of its own.
  const std::string config = testsupport::ArtifactPath("no-sound-device.conf");
  std::ofstream(config) << "# no devices\n";
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  platform::sdl::ForgetSoundForTesting();
  StderrCapture said("no-sound-device.stderr");

  mp->SetFileName(WriteToneVideo("tone-no-device.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  // Played through twice: the second time asks for no device again.
  for (int round = 0; round < 2; ++round) {
    std::uint64_t start = clock->NowMs();
    mp->Play();
    // The device is looked for on the sound thread.
    platform::sdl::SettleSoundForTesting();
    for (int i = 0; i < 4; ++i) {
      clock->AdvanceTo(start + kSegmentMs * i + 200);
      Pump();
      EXPECT_EQ(Seen(50, 50), i % 2 ? 0xFFFFFFu : 0x000000u) << "round " << round << " segment " << i;
    }
    RunFor(kSegmentMs);
    EXPECT_EQ(mp->Mode(), mpStopped);
  }

  const std::vector<std::string> lines = said.Lines();
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
  EXPECT_NE(lines[0].find("no sound"), std::string::npos) << lines[0];
}

// A sound device standing in for the sound library's: it opens, is busy or refuses as told, and
// plays from a thread of its own, at the pace of a real device, into a sink that can stop taking
// samples or be unplugged (it then says so, and calls back all the same, as the library does).
// Closing it waits for its thread, as the library does, however long the sink holds it.
class FakeSoundDevice final : public platform::sdl::SoundBackend {
 public:
  enum class Opens { Yes, Busy, Refuses };
  std::atomic<Opens> opens{Opens::Yes};
  std::atomic<int> openings{0}, closings{0}, closed{0};
  std::atomic<int> calls{0};

  bool Start(std::string&) override { return true; }
  void Quit() override {}
  std::uint32_t Open(const SDL_AudioSpec& want, std::string& why) override {
    ++openings;
    if (opens == Opens::Busy) why = "Couldn't open audio device: Device or resource busy";
    if (opens == Opens::Refuses) why = "Couldn't open audio device: No such device";
    if (opens != Opens::Yes) return 0;
    {
      std::lock_guard lock(mutex_);
      stop_ = false;
      unplugged_ = false;
    }
    player_ = std::thread([this, want] { Run(want); });
    return 1;
  }
  bool WentAway(std::uint32_t, std::string& why) override {
    std::lock_guard lock(mutex_);
    if (unplugged_) why = "its sink was unplugged";
    return unplugged_;
  }
  void Close(std::uint32_t) override {
    ++closings;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    player_.join();
    ++closed;
  }
  void Stall() {
    std::lock_guard lock(mutex_);
    stalled_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      stalled_ = false;
    }
    changed_.notify_all();
  }
  void Unplug() {
    std::lock_guard lock(mutex_);
    unplugged_ = true;
  }

 private:
  void Run(SDL_AudioSpec want) {
    std::vector<std::int16_t> buffer(std::size_t{want.samples} * want.channels);
    const auto period = std::chrono::microseconds(std::int64_t{want.samples} * 1'000'000 / want.freq);
    for (;;) {
      want.callback(want.userdata, reinterpret_cast<Uint8*>(buffer.data()), static_cast<int>(buffer.size() * 2));
      ++calls;
      std::unique_lock lock(mutex_);
      // The sink's write: a stalled sink takes nothing until it is released.
      changed_.wait(lock, [&] { return !stalled_; });
      if (changed_.wait_for(lock, period, [&] { return stop_; })) return;
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stalled_ = false;
  bool unplugged_ = false;
  bool stop_ = false;
  std::thread player_;
};

// How long a test waits for what the sound thread and the device's thread are sure to do: long,
// since a busy machine may leave them unscheduled for seconds, and spent only when something is
// wrong. A bound on how soon they do it is checked apart, against what it distinguishes.
constexpr int kEventuallyMs = 20000;

// Waits in real time for `done`.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventuallyMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST_F(MediaPlayback, ADeviceWhoseSinkStopsIsLetGoWhileTheWindowThreadAndThePictureGoOn) {
  FakeSoundDevice device;
  platform::sdl::ForgetSoundForTesting(&device);
  mp->SetFileName(WriteToneVideo("tone-stall.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  StartRealTime();
  mp->Play();
  RunInRealTime([&] { return mp->Position() < 200; });
  ASSERT_EQ(mp->Mode(), mpPlaying);
  ASSERT_GT(device.calls, 0) << "the sound's clock ran on the device";

  // The sink stops: within a second and a bit the device is let go, and its close waits on the
  // sound thread, not here. The picture goes on to its end on its own clock.
  device.Stall();
  const std::int64_t stalledAt = mp->Position();
  const auto stalled = std::chrono::steady_clock::now();
  RunInRealTime([&] {
    return device.closings == 0 || std::chrono::steady_clock::now() - stalled < std::chrono::seconds(1);
  });
  EXPECT_EQ(device.closings, 1);
  EXPECT_EQ(device.closed, 0) << "held by its sink";
  EXPECT_LT(std::chrono::steady_clock::now() - stalled, std::chrono::milliseconds(1800));
  // A beep asked for meanwhile is handed over and waits its turn.
  auto asked = std::chrono::steady_clock::now();
  platform::sdl::PlayClip(std::vector<std::int16_t>(960, 1000));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(50));
  RunInRealTime([&] { return mp->Mode() == mpPlaying; });
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(mp->Position(), 4 * kSegmentMs);
  EXPECT_GT(stalledAt, 0);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}));
  EXPECT_LT(longestTick, std::chrono::milliseconds(500)) << "the window thread waited";

  // Released, the device closes, and the sound asked for meanwhile opens it again.
  device.Release();
  EXPECT_TRUE(WaitFor([&] { return device.closed == 1 && device.openings == 2; }));
  // At the program's end a stuck device is left to the process: the end does not wait for it.
  device.Stall();
  EXPECT_TRUE(WaitFor([&] { return device.closings == 2; })) << "let go again";
  asked = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::sdl::EndSound());
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  EXPECT_TRUE(platform::sdl::SoundAbsent()) << "nothing more is asked of it in the run";
  device.Release();
  EXPECT_TRUE(WaitFor([&] { return device.closed == 2; }));
  platform::sdl::ForgetSoundForTesting();
}

TEST_F(MediaPlayback, ADeviceThatGoesAwayIsLetGoToldOnceAndOpenedAgainAtTheNextSound) {
  FakeSoundDevice device;
  StderrCapture said("sound-device-gone.stderr");
  platform::sdl::ForgetSoundForTesting(&device);
  mp->SetFileName(WriteToneVideo("tone-gone.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  StartRealTime();
  mp->Play();
  RunInRealTime([&] { return mp->Position() < 200; });
  ASSERT_EQ(mp->Mode(), mpPlaying);
  ASSERT_GT(device.calls, 0) << "the sound's clock ran on the device";

  // Unplugged, it goes on calling back: it never looks stuck, and is let go all the same.
  device.Unplug();
  const auto unplugged = std::chrono::steady_clock::now();
  RunInRealTime([&] { return device.closed == 0; });
  EXPECT_EQ(device.closed, 1);
  const auto letGo = std::chrono::steady_clock::now() - unplugged;
  EXPECT_LT(letGo, std::chrono::milliseconds(800))
      << "let go " << std::chrono::duration_cast<std::chrono::milliseconds>(letGo).count() << " ms after it went away";
  // The picture goes on to its end on its own clock, and nothing asks for the device meanwhile.
  RunInRealTime([&] { return mp->Mode() == mpPlaying; });
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(mp->Position(), 4 * kSegmentMs);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}));
  EXPECT_LT(longestTick, std::chrono::milliseconds(500)) << "the window thread waited";
  EXPECT_EQ(device.openings, 1);

  // Still away at the next sound (no sink to open), it is neither given up for the run nor told
  // again; back, the sound after opens it; gone once more, it is let go without a second line.
  device.opens = FakeSoundDevice::Opens::Refuses;
  platform::sdl::PlayClip(std::vector<std::int16_t>(960, 1000));
  EXPECT_TRUE(WaitFor([&] { return device.openings == 2; })) << "not tried at the next sound: " << device.openings;
  platform::sdl::SettleSoundForTesting();
  EXPECT_FALSE(platform::sdl::SoundAbsent());
  device.opens = FakeSoundDevice::Opens::Yes;
  const int callsBefore = device.calls;
  platform::sdl::PlayClip(std::vector<std::int16_t>(960, 1000));
  EXPECT_TRUE(WaitFor([&] { return device.openings == 3 && device.calls > callsBefore; }))
      << "not opened again: " << device.openings << " openings, " << device.calls - callsBefore << " calls since";
  device.Unplug();
  EXPECT_TRUE(WaitFor([&] { return device.closed == 2; })) << "not let go again: " << device.closed << " closed";
  platform::sdl::ForgetSoundForTesting();

  const std::vector<std::string> lines = said.Lines();
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
  EXPECT_NE(lines[0].find("the sound device went away (its sink was unplugged); opening it again at the next sound"),
            std::string::npos)
      << lines[0];
}

TEST_F(MediaPlayback, SdlsDeviceThatGoesAwayIsToldAndThePicturePlaysOn) {
  // SDL's disk driver cannot write a full file: it stops its device as disconnected at its first
  // write, and goes on calling the mix on a timer.
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  platform::sdl::ForgetSoundForTesting();
  StderrCapture said("sound-device-gone-sdl.stderr");
  mp->SetFileName(WriteToneVideo("tone-gone-sdl.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  StartRealTime();
  mp->Play();
  RunInRealTime([&] { return mp->Mode() == mpPlaying; });
  EXPECT_EQ(mp->Mode(), mpStopped);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}));
  // A beep opens it again, and it goes away again, untold.
  platform::sdl::PlayClip(std::vector<std::int16_t>(960, 1000));
  platform::sdl::SettleSoundForTesting();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(platform::sdl::SoundAbsent());
  EXPECT_TRUE(platform::sdl::EndSound());

  std::vector<std::string> told;
  for (const std::string& line : said.Lines())
    if (line.find("sound") != std::string::npos) told.push_back(line);
  ASSERT_EQ(told.size(), 1u) << (told.empty() ? "" : told.back());
  EXPECT_NE(told[0].find("the sound device went away (SDL found it disconnected and stopped it)"), std::string::npos)
      << told[0];
}

TEST_F(MediaPlayback, ABusyDeviceIsTriedAgainAtTheNextSoundAndAnAbsentOneIsNotEachToldOnce) {
  FakeSoundDevice device;
  StderrCapture said("sound-device-busy.stderr");

  mp->SetFileName(WriteToneVideo("tone-busy.wmv"));
  mp->Open();
  mp->SetDisplayRect(win::RECT{0, 0, 320, 240});
  // Without the device the picture plays alone, on the platform's clock from the play on.
  auto playAlone = [&](const char* what) {
    SCOPED_TRACE(what);
    const std::uint64_t start = clock->NowMs();
    mp->Play();
    platform::sdl::SettleSoundForTesting();
    for (int i = 0; i < 4; ++i) {
      clock->AdvanceTo(start + kSegmentMs * i + 200);
      Pump();
      EXPECT_EQ(Seen(50, 50), i % 2 ? 0xFFFFFFu : 0x000000u) << "segment " << i;
    }
    RunFor(kSegmentMs);
    EXPECT_EQ(mp->Mode(), mpStopped);
  };
  const struct {
    FakeSoundDevice::Opens opens;
    int openings;  // the attempts after two plays
    const char* told;
  } cases[] = {
      {FakeSoundDevice::Opens::Busy, 2, "the sound device is busy"},
      {FakeSoundDevice::Opens::Refuses, 1, "no sound (Couldn't open audio device: No such device)"},
  };
  for (const auto& c : cases) {
    device.opens = c.opens;
    device.openings = 0;
    platform::sdl::ForgetSoundForTesting(&device);
    playAlone(c.told);
    playAlone(c.told);
    EXPECT_EQ(device.openings, c.openings) << c.told;
  }
  // A busy device that comes free plays at the next sound.
  device.opens = FakeSoundDevice::Opens::Busy;
  platform::sdl::ForgetSoundForTesting(&device);
  playAlone("busy once more");
  device.opens = FakeSoundDevice::Opens::Yes;
  mp->Play();
  platform::sdl::SettleSoundForTesting();
  EXPECT_TRUE(WaitFor([&] { return device.calls > 0; }));
  mp->Stop();
  platform::sdl::ForgetSoundForTesting();

  const std::vector<std::string> lines = said.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("the sound device is busy (Couldn't open audio device: Device or resource busy); trying it "
                          "again at the next sound"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("no sound (Couldn't open audio device: No such device); playing on without it"),
            std::string::npos)
      << lines[1];
  EXPECT_EQ(lines[2].substr(lines[2].find(':')), lines[0].substr(lines[0].find(':')));
}

}  // namespace
