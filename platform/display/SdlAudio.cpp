#include "platform/display/SdlAudio.h"

#include <dlfcn.h>
#include <errno.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/display/SdlLibrary.h"
#include "platform/system/Sync.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A device that has not asked for samples for this long is taken to be stuck in its sink.
constexpr auto kStall = std::chrono::milliseconds(1000);
// How often the sound thread looks at an open device.
constexpr auto kWatch = std::chrono::milliseconds(200);
// How long the program's end waits for the sound thread to close the device and quit the library.
constexpr auto kEndWait = std::chrono::milliseconds(300);
// How long a test's forgetting waits for it: a test's device is stuck only while the test holds it
// so, and a busy machine may take the sound thread past the end's bound to close one that is not.
constexpr auto kForgetWait = std::chrono::seconds(20);
// The device's buffer, about 21 ms: the sound's clock is exact to within it.
constexpr Uint16 kDeviceFrames = 1024;

// The sound library (ALSA, which SDL brings) writes each failure of its configuration on stderr:
// a machine without a sound card gets a dozen lines at the first sound. Its handler is set through
// the library as loaded, so the program neither links it nor loads it where SDL did not.
extern "C" void QuietSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// Where SDL loads the sound library itself, that happens as its sound starts: looked for again
// then. Called on the sound thread only.
void QuietSoundLibrary() {
  static bool quiet = false;
  if (quiet) return;
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
  // The handle stays open: the library keeps the handler for the run.
  if (set) quiet = set(QuietSoundLibraryError) == 0;
}

class LibraryBackend final : public SoundBackend {
 public:
  bool Start(std::string& why) override {
    if (!LoadError().empty()) {
      why = LoadError();
      return false;
    }
    // The SDL library is loaded now, and with it the sound library where SDL links it.
    QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return false;
    }
    QuietSoundLibrary();
    return true;
  }
  void Quit() override {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The sound library keeps what it says of this thread (its last error) in storage of the
    // thread's own, which it frees for its own threads only: this one is ours.
    SDL_TLSCleanup();
  }
  std::uint32_t Open(const SDL_AudioSpec& want, std::string& why) override {
    SDL_AudioSpec got{};
    // The library converts to what the device takes: every source is made in the mix's format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!device) {
      why = SDL_GetError();
      return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
  }
  bool WentAway(std::uint32_t device, std::string& why) override {
    // SDL stops a device only when it finds it disconnected (a sink unplugged, its sound server
    // gone); it tells that in no text of its own, and keeps calling the mix on a timer after.
    if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED) return false;
    why = "SDL found it disconnected and stopped it";
    return true;
  }
  void Close(std::uint32_t device) override { SDL_CloseAudioDevice(device); }
};

// A device that failed to open for being in use says so; any other failure is taken as no device.
bool SaysBusy(std::string why) {
  std::transform(why.begin(), why.end(), why.begin(), [](unsigned char c) { return std::tolower(c); });
  return why.find("busy") != std::string::npos;
}

// What the callers, the sound thread and the device's thread share; every field is under `mutex`.
// It is never freed: a device left stuck in its sink may call the mix until the process ends.
struct Service {
  std::mutex mutex;
  std::condition_variable wake;     // the sound thread waits here for requests
  std::condition_variable settled;  // and says here that it has done them, or ended

  SoundBackend* backend = nullptr;  // the test's, or null for the library's
  std::thread thread;
  std::uint64_t generation = 0;  // a thread that finds it changed has been left behind: it stops
  bool running = false;          // the thread is there and has not ended
  bool wanted = false;           // a sound asks for the device
  bool working = false;          // the thread is doing what it was asked
  bool ending = false;
  bool abandoned = false;  // a thread was left to the process's end: nothing plays any more
  bool started = false;    // the sound library's sound is started
  std::uint32_t device = 0;
  bool absent = false;
  bool everOpened = false;  // a device played in this run: one that fails later may come back
  bool told = false;
  bool toldBusy = false;
  bool toldGone = false;

  // The mix.
  std::vector<SoundSource*> sources;
  std::vector<std::int16_t> clip;
  std::size_t clipAt = 0;
  SteadyClock::time_point lastCall{};
  std::vector<std::int32_t> sum;
  std::vector<std::int16_t> part;

  // Marks every source lost and empties the mix: no device plays it.
  void LoseAll() {
    for (SoundSource* s : sources) s->lost = true;
    sources.clear();
    clip.clear();
    clipAt = 0;
  }

  void Mix(std::int16_t* out, std::size_t count) {
    std::lock_guard lock(mutex);
    lastCall = SteadyClock::now();
    sum.assign(count, 0);
    part.resize(count);
    for (SoundSource* s : sources) {
      s->Fill(part.data(), count);
      for (std::size_t i = 0; i < count; ++i) sum[i] += part[i];
    }
    const std::size_t fromClip = std::min(count, clip.size() - clipAt);
    for (std::size_t i = 0; i < fromClip; ++i) sum[i] += clip[clipAt + i];
    clipAt += fromClip;
    if (clipAt == clip.size()) {
      clip.clear();
      clipAt = 0;
    }
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], std::numeric_limits<std::int16_t>::min(),
                                                                  std::numeric_limits<std::int16_t>::max()));
  }

  static void Callback(void* user, Uint8* stream, int len) {
    static_cast<Service*>(user)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                     static_cast<std::size_t>(std::max(0, len)) / sizeof(std::int16_t));
  }

  // Asks the thread for the device, starting the thread if it is not there. Called under the lock.
  void Want() {
    if (device) return;
    wanted = true;
    if (!running) {
      if (thread.joinable()) thread.join();  // ended on its own: done long ago
      running = true;
      thread = std::thread([this, g = generation, b = backend] { Run(g, b); });
    }
    wake.notify_all();
  }

  void Run(std::uint64_t mine, SoundBackend* given);
};

// The sound thread ends with the program, at the latest: a program without a display to end it
// (a test's) ends it here.
struct EndAtExit {
  ~EndAtExit() { EndSound(); }
};

Service& TheService() {
  static Service* service = new Service;
  static EndAtExit endAtExit;
  return *service;
}

void Say(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

std::string NoSoundLine(const std::string& why) { return "no sound (" + why + "); playing on without it (said once)"; }

void Service::Run(std::uint64_t mine, SoundBackend* given) {
  NameThisThread("sound-device");
  // Never freed either: a thread left to the process's end may still be in one of its calls.
  static LibraryBackend* const library = new LibraryBackend;
  SoundBackend& b = given ? *given : *library;
  std::unique_lock lock(mutex);
  // Whether this thread still owns the service, after a call that may have taken long.
  auto mineStill = [&] { return generation == mine; };
  while (!ending) {
    // Asked for again while it was being opened, or found absent.
    if (device || absent) wanted = false;
    if (wanted) {
      wanted = false;
      working = true;
      const bool startNow = !started;
      lock.unlock();
      std::string why;
      bool ok = !startNow || b.Start(why);
      std::uint32_t opened = 0;
      if (ok) {
        SDL_AudioSpec want{};
        want.freq = kSoundRate;
        want.format = AUDIO_S16SYS;
        want.channels = kSoundChannels;
        want.samples = kDeviceFrames;
        want.callback = &Service::Callback;
        want.userdata = this;
        opened = b.Open(want, why);
      }
      lock.lock();
      if (!mineStill()) return;
      if (ok) started = true;
      std::string say;
      if (opened) {
        device = opened;
        everOpened = true;
        lastCall = SteadyClock::now();
      } else {
        LoseAll();
        if (ok && everOpened) {
          // The device that went away (a sink unplugged, the sound server restarting) may come
          // back: it is tried again at each sound, and its going was told already.
        } else if (ok && SaysBusy(why)) {
          if (!std::exchange(toldBusy, true))
            say = "the sound device is busy (" + why + "); trying it again at the next sound (said once)";
        } else {
          absent = true;
          if (!std::exchange(told, true)) say = NoSoundLine(why);
          if (started) {
            started = false;
            lock.unlock();
            b.Quit();
            lock.lock();
            if (!mineStill()) return;
          }
        }
      }
      if (!say.empty()) {
        lock.unlock();
        Say(say);
        lock.lock();
        if (!mineStill()) return;
      }
      continue;
    }
    if (device) {
      // A device that went away is still called on a timer, so it never looks stuck: it is asked.
      // Only this thread opens and closes the device, so the one asked about stays open meanwhile.
      const std::uint32_t open = device;
      std::string why;
      lock.unlock();
      const bool gone = b.WentAway(open, why);
      lock.lock();
      if (!mineStill()) return;
      if (gone || SteadyClock::now() - lastCall > kStall) {
        // Gone, or stuck in its sink: what plays is let go, and the device is closed here, which
        // waits for a stuck sink to let its thread go. A sound asked for meanwhile opens the
        // device again after.
        working = true;
        LoseAll();
        device = 0;
        const bool tell = gone && !std::exchange(toldGone, true);
        lock.unlock();
        if (tell) Say("the sound device went away (" + why + "); opening it again at the next sound (said once)");
        b.Close(open);
        lock.lock();
        if (!mineStill()) return;
        continue;
      }
    }
    working = false;
    settled.notify_all();
    // The end may have been asked for while the lock was let go above: its wake-up was missed then.
    const auto asked = [&] { return ending || wanted; };
    if (device)
      wake.wait_for(lock, kWatch, asked);
    else
      wake.wait(lock, asked);
  }
  working = true;
  const std::uint32_t open = std::exchange(device, 0);
  const bool quit = std::exchange(started, false);
  lock.unlock();
  if (open) b.Close(open);
  if (quit) b.Quit();
  lock.lock();
  if (!mineStill()) return;
  working = false;
  running = false;
  settled.notify_all();
}

}  // namespace

void Play(SoundSource& source) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  if (s.absent || s.abandoned) {
    source.lost = true;
    return;
  }
  source.lost = false;
  if (std::find(s.sources.begin(), s.sources.end(), &source) == s.sources.end()) s.sources.push_back(&source);
  s.Want();
}

void Remove(SoundSource& source) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  std::erase(s.sources, &source);
}

void PlayClip(std::vector<std::int16_t> samples) {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  if (s.absent || s.abandoned) return;
  s.clip = std::move(samples);
  s.clipAt = 0;
  s.Want();
}

void StopClip() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.clip.clear();
  s.clipAt = 0;
}

bool SoundAbsent() {
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  return s.absent || s.abandoned;
}

void TellNoSound(const std::string& why) {
  Service& s = TheService();
  std::unique_lock lock(s.mutex);
  if (std::exchange(s.told, true)) return;
  lock.unlock();
  Say(NoSoundLine(why));
}

namespace {

bool EndSoundWithin(SteadyClock::duration wait) {
  Service& s = TheService();
  std::unique_lock lock(s.mutex);
  if (s.abandoned) return false;
  if (!s.thread.joinable()) return true;
  s.ending = true;
  s.wake.notify_all();
  const bool ended = s.settled.wait_for(lock, wait, [&] { return !s.running; });
  s.ending = false;
  s.wanted = false;
  s.LoseAll();
  if (!ended) {
    // Held by the device or the library: left to end with the process, and never asked again.
    s.abandoned = true;
    ++s.generation;
    s.thread.detach();
    return false;
  }
  lock.unlock();
  s.thread.join();
  return true;
}

}  // namespace

bool EndSound() { return EndSoundWithin(kEndWait); }

void ForgetSoundForTesting(SoundBackend* backend) {
  EndSoundWithin(kForgetWait);
  Service& s = TheService();
  std::lock_guard lock(s.mutex);
  s.backend = backend;
  s.absent = false;
  s.abandoned = false;
  s.told = false;
  s.toldBusy = false;
  s.toldGone = false;
  s.everOpened = false;
  s.device = 0;
  s.started = false;
  s.running = false;
  s.working = false;
}

void SettleSoundForTesting() {
  Service& s = TheService();
  std::unique_lock lock(s.mutex);
  s.settled.wait(lock, [&] { return !s.running || (!s.wanted && !s.working); });
}

}  // namespace platform::sdl
