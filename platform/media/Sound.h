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

  // Plays on from where it stood, asking for the device, which opens on the sound thread; false
  // where the device was found absent in the run (told once on stderr), and the track is of no use
  // then.
  bool Start();
  void Pause();
  // Decodes ahead of the device: a bounded piece of work, for each tick of the window thread.
  void Feed();
  // The time of the sample the device plays now, from the track's time 0.
  std::int64_t ClockMs() const;
  // The device has taken no samples for a second while playing (it did not open, or its sink
  // stopped taking them), or it was let go: the picture goes on without it.
  bool Stalled() const;
  // Whether the device has taken samples of the track: its clock has moved with the device.
  bool Begun() const;

 private:
  struct Impl;
  explicit SoundTrack(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media
