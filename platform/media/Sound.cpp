#include "platform/media/Sound.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/display/SdlAudio.h"
#include "platform/media/LibAv.h"

namespace platform::media {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How far decoding runs ahead of the device: enough to ride out a busy tick of the window thread.
constexpr std::int64_t kAheadMs = 300;
// Stamps this close to where the samples already stand are taken as continuous: containers round
// them to milliseconds.
constexpr std::int64_t kToleranceMs = 30;
// A device that has not asked for samples for this long while playing is taken to be gone.
constexpr std::int64_t kStallMs = 1000;
// A stream that yields nothing but errors this many times over is taken to have ended.
constexpr int kMaxErrors = 100;
// Packets read in one piece of decoding work, the other streams' included.
constexpr int kPacketsPerFeed = 64;

// What the device's thread and the window thread share: the samples decoded ahead and where the
// device stands on the track's timeline. Every field is under `mutex`.
struct Output final : sdl::SoundSource {
  mutable std::mutex mutex;
  std::vector<std::int16_t> ring;  // interleaved samples, `size` of them from `head`
  std::size_t head = 0;
  std::size_t size = 0;
  static constexpr int channels = sdl::kSoundChannels;
  static constexpr int rate = sdl::kSoundRate;
  bool ended = false;   // no more samples come: silence carries the clock on
  bool paused = true;
  bool begun = false;   // the device has taken samples of it
  std::int64_t handedOut = 0;    // frames given to the device that count on the timeline
  std::int64_t chunkStart = 0;   // the last chunk the device took: its first frame, its length, when
  std::int64_t chunkFrames = 0;
  SteadyClock::time_point chunkTime{};
  std::int64_t pausedAt = 0;     // the clock while paused

  std::int64_t ClockFrames(SteadyClock::time_point now) const {
    if (paused) return pausedAt;
    // Between two calls of the device the chunk it took plays out at the device's rate.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - chunkTime).count();
    const std::int64_t played = std::max<std::int64_t>(0, elapsed) * rate / 1'000'000;
    return chunkStart + std::min(played, chunkFrames);
  }

  // Takes as many samples as there is room for; returns how many.
  std::size_t Push(const std::int16_t* samples, std::size_t count) {
    std::lock_guard lock(mutex);
    const std::size_t n = std::min(count, ring.size() - size);
    std::size_t at = (head + size) % ring.size();
    for (std::size_t i = 0; i < n; ++i) {
      ring[at] = samples[i];
      if (++at == ring.size()) at = 0;
    }
    size += n;
    return n;
  }

  std::size_t Room() const {
    std::lock_guard lock(mutex);
    return ring.size() - size;
  }

  void Fill(std::int16_t* out, std::size_t want) override {
    std::lock_guard lock(mutex);
    if (paused) {
      std::fill(out, out + want, std::int16_t{0});
      return;
    }
    begun = true;
    std::size_t n = std::min(want, size);
    n -= n % static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = ring[head];
      if (++head == ring.size()) head = 0;
    }
    size -= n;
    std::fill(out + n, out + want, std::int16_t{0});
    // A device that runs dry before the end waits for the samples: the clock stands meanwhile.
    const std::int64_t frames = static_cast<std::int64_t>((ended ? want : n) / static_cast<std::size_t>(channels));
    chunkStart = handedOut;
    chunkFrames = frames;
    handedOut += frames;
    chunkTime = SteadyClock::now();
  }
};

}  // namespace

struct SoundTrack::Impl {
  const LibAv* av = nullptr;
  const LibSwResample* swr = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwrContext* resampler = nullptr;
  int stream = -1;
  std::int64_t originMs = 0;
  bool flushed = false;
  bool decoderEnded = false;
  int errors = 0;

  // The resampler's input as last set up: a stream may change it midway.
  int inFormat = -1;
  int inRate = 0;
  AVChannelLayout inLayout{};
  AVChannelLayout outLayout{};

  Output output;
  // Where the next decoded frame goes on the timeline, in frames of the device's rate.
  std::int64_t nextFrame = 0;
  // Decoded and placed, not yet taken into the ring: silence first, then samples.
  std::int64_t pendingSilence = 0;
  std::vector<std::int16_t> pending;
  std::size_t pendingAt = 0;
  std::vector<std::int16_t> converted;

  ~Impl() {
    // The device's thread does not reach the output once it is out of the mix.
    sdl::Remove(output);
    if (!av) return;
    if (swr) swr->swr_free(&resampler);
    av->av_channel_layout_uninit(&inLayout);
    av->av_channel_layout_uninit(&outLayout);
    av->av_frame_free(&frame);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&codec);
    av->avformat_close_input(&format);
  }

  // A resampler for the frame's format to the device's; false where none can be made.
  bool Resampler(const AVFrame* f) {
    AVChannelLayout layout{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av->av_channel_layout_default(&layout, f->ch_layout.nb_channels);
    else if (av->av_channel_layout_copy(&layout, &f->ch_layout) < 0)
      return false;
    const bool same = resampler && inFormat == f->format && inRate == f->sample_rate &&
                      av->av_channel_layout_compare(&inLayout, &layout) == 0;
    if (same) {
      av->av_channel_layout_uninit(&layout);
      return true;
    }
    swr->swr_free(&resampler);
    av->av_channel_layout_uninit(&inLayout);
    inLayout = layout;
    inFormat = f->format;
    inRate = f->sample_rate;
    if (layout.nb_channels <= 0 || f->sample_rate <= 0) return false;
    if (swr->swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, output.rate, &inLayout,
                                 static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
        swr->swr_init(resampler) < 0) {
      swr->swr_free(&resampler);
      return false;
    }
    return true;
  }

  // Converts a decoded frame and places it on the timeline by its stamp: a gap before it becomes
  // silence, and what overlaps samples already placed (or lies before time 0) is dropped.
  void Place(const AVFrame* f) {
    if (f->nb_samples <= 0 || !Resampler(f)) return;
    const int capacity = swr->swr_get_out_samples(resampler, f->nb_samples);
    if (capacity <= 0) return;
    const auto channels = static_cast<std::size_t>(output.channels);
    converted.resize(static_cast<std::size_t>(capacity) * channels);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
    const int n = swr->swr_convert(resampler, out, capacity, const_cast<const std::uint8_t**>(f->extended_data),
                                   f->nb_samples);
    if (n <= 0) return;
    std::int64_t skip = 0;
    const std::int64_t ts = f->best_effort_timestamp;
    if (ts != AV_NOPTS_VALUE) {
      const AVRational base = format->streams[stream]->time_base;
      const std::int64_t at = av->av_rescale_q(ts, base, AVRational{1, output.rate}) -
                              av->av_rescale_q(originMs, AVRational{1, 1000}, AVRational{1, output.rate});
      const std::int64_t tolerance = output.rate * kToleranceMs / 1000;
      if (at > nextFrame + tolerance) {
        pendingSilence += at - nextFrame;
        nextFrame = at;
      } else if (at < nextFrame - tolerance) {
        skip = std::min<std::int64_t>(n, nextFrame - at);
      }
    }
    if (skip == n) return;
    pending.insert(pending.end(), converted.begin() + static_cast<std::ptrdiff_t>(skip * output.channels),
                   converted.begin() + static_cast<std::ptrdiff_t>(n * output.channels));
    nextFrame += n - skip;
  }

  // Decodes one frame into `pending`. False when none came of the packets this piece may read;
  // `decoderEnded` tells the end of the track.
  bool DecodeFrame(int& packets) {
    while (!decoderEnded) {
      const int r = av->avcodec_receive_frame(codec, frame);
      if (r == 0) {
        errors = 0;
        Place(frame);
        av->av_frame_unref(frame);
        return true;
      }
      if (r == AVERROR_EOF || (r == AVERROR(EAGAIN) && flushed)) {
        decoderEnded = true;
        break;
      }
      if (r != AVERROR(EAGAIN)) {
        // A damaged frame is passed over.
        if (++errors > kMaxErrors) decoderEnded = true;
        continue;
      }
      if (packets >= kPacketsPerFeed) return false;
      ++packets;
      if (av->av_read_frame(format, packet) < 0) {
        av->avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      if (packet->stream_index == stream && av->avcodec_send_packet(codec, packet) < 0 && ++errors > kMaxErrors)
        decoderEnded = true;
      av->av_packet_unref(packet);
    }
    return false;
  }

  // Moves what is pending into the ring; false while some of it does not fit.
  bool Drain() {
    static const std::int16_t kSilence[1024] = {};
    while (pendingSilence > 0) {
      const auto frames = std::min<std::int64_t>(pendingSilence, std::size(kSilence) / output.channels);
      const std::size_t taken = output.Push(kSilence, static_cast<std::size_t>(frames * output.channels));
      pendingSilence -= static_cast<std::int64_t>(taken) / output.channels;
      if (taken < static_cast<std::size_t>(frames * output.channels)) return false;
    }
    if (pendingAt < pending.size()) {
      pendingAt += output.Push(pending.data() + pendingAt, pending.size() - pendingAt);
      if (pendingAt < pending.size()) return false;
    }
    pending.clear();
    pendingAt = 0;
    return true;
  }

  void Feed() {
    int packets = 0;
    while (Drain()) {
      if (decoderEnded) {
        std::lock_guard lock(output.mutex);
        output.ended = true;
        return;
      }
      if (output.Room() == 0 || !DecodeFrame(packets)) return;
    }
  }
};

SoundTrack::SoundTrack(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SoundTrack::~SoundTrack() = default;

std::unique_ptr<SoundTrack> SoundTrack::Open(const std::string& path, std::int64_t originMs) {
  std::string why;
  const LibAv* av = BindLibAv(why);
  if (!av) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->av = av;
  impl->originMs = originMs;
  if (av->avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  if (av->avformat_find_stream_info(impl->format, nullptr) < 0) return nullptr;
  const AVCodec* decoder = nullptr;
  impl->stream = av->av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (impl->stream < 0 || !decoder) return nullptr;
  // The picture plays without its sound where the sound cannot be converted.
  impl->swr = BindSwResample(why);
  if (!impl->swr) {
    sdl::TellNoSound(why);
    return nullptr;
  }
  // Only the sound's packets are wanted of this reading of the file.
  for (unsigned i = 0; i < impl->format->nb_streams; ++i)
    if (static_cast<int>(i) != impl->stream) impl->format->streams[i]->discard = AVDISCARD_ALL;
  impl->codec = av->avcodec_alloc_context3(decoder);
  if (!impl->codec || av->avcodec_parameters_to_context(impl->codec, impl->format->streams[impl->stream]->codecpar) < 0)
    return nullptr;
  impl->codec->thread_count = 1;
  if (av->avcodec_open2(impl->codec, decoder, nullptr) < 0) return nullptr;
  impl->packet = av->av_packet_alloc();
  impl->frame = av->av_frame_alloc();
  if (!impl->packet || !impl->frame) return nullptr;
  impl->output.ring.assign(static_cast<std::size_t>(Output::rate * kAheadMs / 1000) * Output::channels, 0);
  av->av_channel_layout_default(&impl->outLayout, Output::channels);
  return std::unique_ptr<SoundTrack>(new SoundTrack(std::move(impl)));
}

bool SoundTrack::Start() {
  Impl& s = *impl_;
  if (sdl::SoundAbsent()) return false;
  // The device gets samples from its first call on.
  s.Feed();
  {
    std::lock_guard lock(s.output.mutex);
    s.output.paused = false;
    s.output.chunkStart = s.output.pausedAt;
    s.output.chunkFrames = 0;
    s.output.chunkTime = SteadyClock::now();
  }
  // The device is asked for here and opens on a thread of its own: until it takes samples the
  // clock stands, for a second at most (Stalled).
  sdl::Play(s.output);
  return true;
}

void SoundTrack::Pause() {
  Impl& s = *impl_;
  // The device takes silence of a paused output.
  std::lock_guard lock(s.output.mutex);
  if (s.output.paused) return;
  s.output.pausedAt = s.output.ClockFrames(SteadyClock::now());
  s.output.paused = true;
}

void SoundTrack::Feed() { impl_->Feed(); }

std::int64_t SoundTrack::ClockMs() const {
  const Output& o = impl_->output;
  std::lock_guard lock(o.mutex);
  return o.ClockFrames(SteadyClock::now()) * 1000 / o.rate;
}

bool SoundTrack::Stalled() const {
  const Output& o = impl_->output;
  if (o.lost) return true;
  std::lock_guard lock(o.mutex);
  return !o.paused && SteadyClock::now() - o.chunkTime > std::chrono::milliseconds(kStallMs);
}

bool SoundTrack::Begun() const {
  const Output& o = impl_->output;
  std::lock_guard lock(o.mutex);
  return o.begun;
}

}  // namespace platform::media
