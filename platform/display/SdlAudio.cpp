#include "platform/display/SdlAudio.h"

#include <dlfcn.h>
#include <errno.h>

#include <cstdio>
#include <mutex>

#include "platform/display/SdlLibrary.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

struct State {
  std::mutex mutex;
  bool missing = false;  // no device was found: no sound for the rest of the run
  bool told = false;
};

State& TheState() {
  static State state;
  return state;
}

void TellLocked(State& s, const std::string& why) {
  if (s.told) return;
  s.told = true;
  std::fprintf(stderr, "%s: no sound (%s); playing on without it (said once)\n", program_invocation_short_name,
               why.c_str());
}

// The sound library (ALSA, which SDL brings) writes each failure of its configuration on stderr:
// a machine without a sound card gets a dozen lines at the first sound. Its handler is set through
// the library as loaded, so the program neither links it nor loads it where SDL did not.
extern "C" void QuietSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// Where SDL loads the sound library itself, that happens as its sound starts: looked for again
// then. Called with the state's lock held.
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

}  // namespace

SDL_AudioDeviceID OpenPlayback(const SDL_AudioSpec& want, SDL_AudioSpec& obtained, int allowedChanges) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (s.missing) return 0;
  if (!LoadError().empty()) {
    s.missing = true;
    TellLocked(s, LoadError());
    return 0;
  }
  // The SDL library is loaded now, and with it the sound library where SDL links it.
  QuietSoundLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    s.missing = true;
    TellLocked(s, SDL_GetError());
    return 0;
  }
  QuietSoundLibrary();
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, allowedChanges);
  if (!device) {
    s.missing = true;
    TellLocked(s, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return device;
}

void ClosePlayback(SDL_AudioDeviceID device) {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TellNoSound(const std::string& why) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  TellLocked(s, why);
}

void ForgetSoundForTesting() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.missing = false;
  s.told = false;
}

}  // namespace platform::sdl
