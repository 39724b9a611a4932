#pragma once
// A video's sound track, played on the sound device with its picture. The track is read from the
// file apart from the picture, decoded, converted to what the device takes and handed to the
// device's own thread a few tenths of a second ahead. The device's progress is the clock the
// picture follows, as media players keep the two together; where the sound runs out (its track is
// shorter, or damaged beyond its end) silence carries the clock on.
#include <cstdint>
#include <memory>
#include <string>

namespace platform::media {

class SoundTrack {
 public:
  // The sound of the file at `path`, its time 0 at `originMs` on the file's timeline (the first
  // picture's time, VideoReader::StartMs). Null where the file has no sound track that decodes; a
  // machine without the resampling library is told so once on stderr.
  static std::unique_ptr<SoundTrack> Open(const std::string& path, std::int64_t originMs);
  ~SoundTrack();
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  // Plays on from where it stood. The device is opened at the first start; false where there is
  // none (told once on stderr for the run), and the track is of no use then.
  bool Start();
  void Pause();
  // Decodes ahead of the device: a bounded piece of work, for each tick of the window thread.
  void Feed();
  // The time of the sample the device plays now, from the track's time 0.
  std::int64_t ClockMs() const;
  // The device has stopped taking samples while playing: the picture goes on without it.
  bool Stalled() const;

 private:
  struct Impl;
  explicit SoundTrack(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media
