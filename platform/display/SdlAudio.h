#pragma once
// The sound device, shared by everything in the platform that plays: a beep, a wave file, a
// video's sound. Nothing opens it before something first plays. The sound library's own messages
// (a machine without a sound card prints a dozen) are kept off stderr; a machine without a device
// is told once, in one line, for the whole run, and is not asked again.
#include <SDL_audio.h>

#include <string>

namespace platform::sdl {

// An output device for `want`, with the changes of format `allowedChanges` permits (SDL's
// SDL_AUDIO_ALLOW_* flags); 0 when there is none. The device starts paused.
SDL_AudioDeviceID OpenPlayback(const SDL_AudioSpec& want, SDL_AudioSpec& obtained, int allowedChanges);
// Closes a device OpenPlayback gave; the callback has returned for good once it returns.
void ClosePlayback(SDL_AudioDeviceID device);

// Says on stderr, once for the run, that sound is not played and why.
void TellNoSound(const std::string& why);

// Forgets a device found missing and that it was told, so that a test can see a run's first time.
void ForgetSoundForTesting();

}  // namespace platform::sdl
