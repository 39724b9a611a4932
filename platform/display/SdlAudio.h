#pragma once
// The sound device, shared by everything in the platform that plays: a beep, a wave file, a
// video's sound, mixed into one device of one format. The device belongs to a thread of its own
// (`sound-device`), which starts and quits the sound library and opens and closes the device: the
// sound library can take seconds over either (reading its configuration, joining its device watch),
// and a device whose sink stops taking samples holds whoever closes it until the sink goes on. The
// callers hand that thread requests and never wait on it.
//
// Nothing opens the device before something first plays; once open it is kept. A device that is
// busy is told once and tried again at the next sound; one that is absent is told once, in one
// line, and not asked for again in the run. A device that stops taking samples for a second is let
// go, and left to the sound thread to close whenever its sink lets it. One that goes away (its sink
// unplugged, its sound server gone) is let go as well, told once, and opened again at the next sound.
// The sound library's own messages (a machine without a sound card prints a dozen) are kept off
// stderr.
#include <SDL_audio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// What every source plays in: interleaved 16-bit samples at this rate and number of channels. The
// sound library converts it to whatever the device takes.
constexpr int kSoundRate = 48000;
constexpr int kSoundChannels = 2;

// Something that plays for as long as it is in the mix.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // The next `count` samples (interleaved), silence where it has none; called on the device's own
  // thread, under the mix's lock.
  virtual void Fill(std::int16_t* out, std::size_t count) = 0;
  // Set when the device it was to play on could not be opened or was let go: it is out of the mix
  // and nothing more of it is played.
  std::atomic<bool> lost{false};
};

// Puts `source` into the mix, and asks for the device if there is none: a busy device is tried
// again. Does nothing but mark the source lost where the device is absent for the run.
void Play(SoundSource& source);
// Takes `source` out of the mix: once it returns the device's thread does not reach it again.
void Remove(SoundSource& source);

// Plays `samples` (in the mix's format), in place of what an earlier clip still had to play.
void PlayClip(std::vector<std::int16_t> samples);
// Stops the clip playing.
void StopClip();

// Whether the device was found absent: nothing plays in this run.
bool SoundAbsent();

// Says on stderr, once for the run, that sound is not played and why.
void TellNoSound(const std::string& why);

// Ends the sound thread: the device closed and the sound library quit. A thread still held by the
// device or the library after a short wait is left to end with the process, and nothing plays in
// the run any more; false then, and the sound library must not be quit (that would wait on it).
bool EndSound();

// What the sound thread calls for the device: the sound library, or a test's stand-in.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Starts the sound library; false and why where it cannot.
  virtual bool Start(std::string& why) = 0;
  virtual void Quit() = 0;
  // Opens the output device for `want` and lets it play (its callback called from a thread of its
  // own); 0 and why where it cannot.
  virtual std::uint32_t Open(const SDL_AudioSpec& want, std::string& why) = 0;
  // Whether the open `device` has gone away (disconnected or stopped), and in words what was said
  // of it; asked a few times a second while the device is open. It may go on calling back after.
  virtual bool WentAway(std::uint32_t device, std::string& why) = 0;
  // Once it returns the callback has returned for good.
  virtual void Close(std::uint32_t device) = 0;
};

// Ends the sound thread and forgets what was told and found, so that a test sees a run's first
// time; `backend` stands in for the sound library from then on (null: the library itself). The
// thread is waited for as long as a busy machine takes it to close a device the test does not
// hold stuck, not the end's short bound.
void ForgetSoundForTesting(SoundBackend* backend = nullptr);
// Waits until the sound thread has done what it was asked so far (a device open, or found not to be).
void SettleSoundForTesting();

}  // namespace platform::sdl
