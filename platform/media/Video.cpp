/*
 * Turns a file's video track into 32-bit pixels one frame at a time, and encodes such pixels, with
 * optional stereo sound, into an ASF file. Library calls go through the table that BindLibAv
 * returns, which is kept in the private state and used again to free what was made. On the reading
 * side Open decodes the first frame, Decode steps onward and Picture converts the current frame
 * only when asked. On the writing side the streams are set up before the header goes out; then
 * pictures and samples pass through their encoders, and Drain carries the finished packets to the
 * file. Finish flushes the encoders, then writes the trailer.
 */
#include "platform/media/Video.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/media/LibAv.h"

namespace platform::media {

namespace {

constexpr AVRational kMilliseconds{1, 1000};
// Stands in where the stream declares no usable rate: 40 ms a frame is 25 frames a second.
constexpr std::int64_t kDefaultIntervalMs = 40;

}  // namespace

// ---- reading -------------------------------------------------------------------------------------

struct VideoReader::Impl {
  const LibAv* av = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  // The current frame and a spare to decode into: a failed decode leaves the current one whole.
  AVFrame* current = nullptr;
  AVFrame* spare = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  // Set once the decoder has been told that no more packets come; after that only the frames it
  // still holds can follow.
  bool flushed = false;
  std::int64_t firstMs = 0;
  std::int64_t timeMs = 0;
  std::int64_t intervalMs = kDefaultIntervalMs;
  std::int64_t durationMs = 0;
  std::int64_t decoded = 0;

  // Also cleans up after an Open that gave up halfway: the library's free calls accept pointers
  // that are still null.
  ~Impl() {
    if (!av) return;
    av->sws_freeContext(scaler);
    av->av_frame_free(&current);
    av->av_frame_free(&spare);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&codec);
    av->avformat_close_input(&format);
  }

  // The time on the file's own timeline, before firstMs is taken off. A frame without a stamp is
  // placed by its number: with three frames decoded before it at 40 ms each, it gets 120.
  std::int64_t FrameMs(const AVFrame* f) const {
    std::int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return decoded * intervalMs;
    return av->av_rescale_q(ts, format->streams[stream]->time_base, kMilliseconds);
  }

  // Asks the decoder for a frame first and reads packets only while it wants more, since one
  // packet may yield no frame or several.
  bool Decode() {
    for (;;) {
      int r = av->avcodec_receive_frame(codec, spare);
      if (r == 0) {
        std::swap(current, spare);
        std::int64_t ms = FrameMs(current);
        // Later times count from this one: with a first stamp of 500, a stamp of 540 gives 40, and
        // a stray 530 after it would give 30 but is held at 40.
        if (decoded == 0) firstMs = ms;
        // Frames keep their order even where a stream's stamps do not.
        timeMs = std::max(decoded == 0 ? 0 : timeMs, ms - firstMs);
        ++decoded;
        return true;
      }
      if (r != AVERROR(EAGAIN) || flushed) return false;
      // A failed read counts as the end of the file. The null packet makes the decoder give out
      // the frames it held back, so the loop goes on instead of returning.
      if (av->av_read_frame(format, packet) < 0) {
        av->avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      if (packet->stream_index == stream) av->avcodec_send_packet(codec, packet);
      // Packets of other streams are released here too; the decoder keeps its own reference to
      // what it was sent.
      av->av_packet_unref(packet);
    }
  }
};

VideoReader::VideoReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoReader::~VideoReader() = default;

std::unique_ptr<VideoReader> VideoReader::Open(const std::string& path, OpenResult& result) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    result = OpenResult::NotFound;
    return nullptr;
  }
  std::string why;
  const LibAv* av = BindLibAv(why);
  if (!av) {
    result = OpenResult::NoDecoder;
    return nullptr;
  }
  // Set ahead of the steps below, so that each early return reports it; the result turns to Ok
  // only at the end.
  result = OpenResult::Unplayable;
  auto impl = std::make_unique<Impl>();
  impl->av = av;
  if (av->avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  if (av->avformat_find_stream_info(impl->format, nullptr) < 0) return nullptr;
  const AVCodec* decoder = nullptr;
  impl->stream = av->av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (impl->stream < 0 || !decoder) return nullptr;
  AVStream* s = impl->format->streams[impl->stream];
  impl->codec = av->avcodec_alloc_context3(decoder);
  if (!impl->codec || av->avcodec_parameters_to_context(impl->codec, s->codecpar) < 0) return nullptr;
  // One thread: frames come out as soon as their packet went in, which keeps playback on time.
  impl->codec->thread_count = 1;
  if (av->avcodec_open2(impl->codec, decoder, nullptr) < 0) return nullptr;
  impl->packet = av->av_packet_alloc();
  impl->current = av->av_frame_alloc();
  impl->spare = av->av_frame_alloc();
  if (!impl->packet || !impl->current || !impl->spare) return nullptr;
  AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
  // The interval is the rate turned over: 30000/1001 frames a second gives 33.37, rounded to 33
  // ms. The floor of 1 keeps a rate above 2000 from rounding to an interval of 0.
  if (rate.num > 0 && rate.den > 0)
    impl->intervalMs = std::max<std::int64_t>(1, av->av_rescale_q(1, AVRational{rate.den, rate.num}, kMilliseconds));
  // Width, Height and StartMs answer from this first frame, so a reader is not handed out without
  // one.
  if (!impl->Decode() || impl->current->width <= 0 || impl->current->height <= 0) return nullptr;
  // The container counts in microseconds: 2500000 becomes 2500 ms. An unknown length stays 0, and
  // DurationMs then goes by the frames decoded.
  if (impl->format->duration != AV_NOPTS_VALUE && impl->format->duration > 0)
    impl->durationMs = av->av_rescale_q(impl->format->duration, AV_TIME_BASE_Q, kMilliseconds);
  result = OpenResult::Ok;
  return std::unique_ptr<VideoReader>(new VideoReader(std::move(impl)));
}

int VideoReader::Width() const { return impl_->current->width; }
int VideoReader::Height() const { return impl_->current->height; }
// Never less than the end of the current frame, so the answer can grow while decoding where the
// declared length is missing or too short.
std::int64_t VideoReader::DurationMs() const { return std::max(impl_->durationMs, impl_->timeMs + impl_->intervalMs); }
std::int64_t VideoReader::FrameIntervalMs() const { return impl_->intervalMs; }
bool VideoReader::Decode() { return impl_->Decode(); }
std::int64_t VideoReader::TimeMs() const { return impl_->timeMs; }
std::int64_t VideoReader::StartMs() const { return impl_->firstMs; }
// Looks only for an audio stream and asks for no decoder, so true does not promise that the sound
// can be decoded.
bool VideoReader::HasSound() const {
  return impl_->av->av_find_best_stream(impl_->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
}

void VideoReader::Picture(VideoPicture& out) {
  const AVFrame* f = impl_->current;
  const LibAv* av = impl_->av;
  out.width = f->width;
  out.height = f->height;
  // Filled with black first: where no scaler can be made, the caller still gets a picture of the
  // right size.
  out.pixels.assign(static_cast<std::size_t>(f->width) * f->height, 0);
  // The scaler is reused while size and format stay the same and replaced when they change, so its
  // new address must be stored each time.
  impl_->scaler = av->sws_getCachedContext(impl_->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                       f->width, f->height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!impl_->scaler) return;
  std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
  int dstStride[4] = {f->width * 4, 0, 0, 0};
  av->sws_scale(impl_->scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
  // The fourth byte of a pixel is undefined in this format; clearing it keeps the promised form,
  // so 0xFF102030 becomes 0x00102030.
  for (auto& p : out.pixels) p &= 0xFFFFFF;
}

// ---- writing -------------------------------------------------------------------------------------

struct VideoWriter::Impl {
  const LibAv* av = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::int64_t next = 0;
  // The sound track, where there is one: plain 16-bit samples.
  AVCodecContext* soundCodec = nullptr;
  AVStream* soundStream = nullptr;
  AVFrame* soundFrame = nullptr;
  std::int64_t soundNext = 0;
  bool headerWritten = false;
  bool finished = false;

  ~Impl() {
    if (!av) return;
    // A writer dropped without Finish still gets its trailer, but frames held in the encoders are
    // not flushed. A trailer is valid only after a header.
    if (headerWritten && !finished) av->av_write_trailer(format);
    av->sws_freeContext(scaler);
    av->av_frame_free(&frame);
    av->av_frame_free(&soundFrame);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&codec);
    av->avcodec_free_context(&soundCodec);
    if (format) {
      if (format->pb) av->avio_closep(&format->pb);
      av->avformat_free_context(format);
    }
  }

  // Moves the packets that are ready from one encoder to its stream. Wanting more input and having
  // reached the end both count as success.
  bool Drain(AVCodecContext* from, AVStream* to) {
    for (;;) {
      int r = av->avcodec_receive_packet(from, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may choose another time base when the header is written: picture 3 at 25 a
      // second becomes 120 in a stream that counts milliseconds.
      av->av_packet_rescale_ts(packet, from->time_base, to->time_base);
      packet->stream_index = to->index;
      // This call takes over the packet's data and leaves the packet blank, so it needs no release
      // before the next round.
      if (av->av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

VideoWriter::VideoWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoWriter::~VideoWriter() = default;

std::unique_ptr<VideoWriter> VideoWriter::Create(const std::string& path, int width, int height, int framesPerSecond,
                                                 std::string& error, int soundRate) {
  auto fail = [&](const std::string& what) {
    error = what;
    return nullptr;
  };
  const LibAv* av = BindLibAv(error);
  if (!av) return fail(error);
  auto impl = std::make_unique<Impl>();
  impl->av = av;
  if (av->avformat_alloc_output_context2(&impl->format, nullptr, "asf", path.c_str()) < 0) return fail("no ASF writer");
  const AVCodec* encoder = av->avcodec_find_encoder(AV_CODEC_ID_WMV2);
  if (!encoder) return fail("no WMV2 encoder");
  impl->stream = av->avformat_new_stream(impl->format, nullptr);
  impl->codec = av->avcodec_alloc_context3(encoder);
  if (!impl->stream || !impl->codec) return fail("out of memory");
  impl->codec->width = width;
  impl->codec->height = height;
  // One tick is one picture, so Write can use a plain count as the time stamp.
  impl->codec->time_base = AVRational{1, framesPerSecond};
  impl->codec->framerate = AVRational{framesPerSecond, 1};
  impl->codec->pix_fmt = AV_PIX_FMT_YUV420P;
  impl->codec->bit_rate = 2000000;
  impl->codec->gop_size = 12;
  // Such containers keep the codec's headers in the file header; the flag works only if set before
  // the encoder opens.
  if (impl->format->oformat->flags & AVFMT_GLOBALHEADER) impl->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (av->avcodec_open2(impl->codec, encoder, nullptr) < 0) return fail("the encoder does not take this size");
  if (av->avcodec_parameters_from_context(impl->stream->codecpar, impl->codec) < 0) return fail("no stream parameters");
  impl->stream->time_base = impl->codec->time_base;
  if (soundRate > 0) {
    const AVCodec* soundEncoder = av->avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!soundEncoder) return fail("no PCM encoder");
    impl->soundStream = av->avformat_new_stream(impl->format, nullptr);
    impl->soundCodec = av->avcodec_alloc_context3(soundEncoder);
    if (!impl->soundStream || !impl->soundCodec) return fail("out of memory");
    impl->soundCodec->sample_fmt = AV_SAMPLE_FMT_S16;
    impl->soundCodec->sample_rate = soundRate;
    // WriteSound's arithmetic of two samples to a frame rests on this layout.
    av->av_channel_layout_default(&impl->soundCodec->ch_layout, 2);
    impl->soundCodec->time_base = AVRational{1, soundRate};
    if (av->avcodec_open2(impl->soundCodec, soundEncoder, nullptr) < 0) return fail("the encoder does not take this rate");
    if (av->avcodec_parameters_from_context(impl->soundStream->codecpar, impl->soundCodec) < 0)
      return fail("no stream parameters");
    impl->soundStream->time_base = impl->soundCodec->time_base;
    impl->soundFrame = av->av_frame_alloc();
    if (!impl->soundFrame) return fail("out of memory");
  }
  // Opened only after the encoders took their settings, so a refused size or rate leaves an
  // existing file untouched.
  if (av->avio_open(&impl->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write the file");
  if (av->avformat_write_header(impl->format, nullptr) < 0) return fail("cannot write the header");
  impl->headerWritten = true;
  impl->frame = av->av_frame_alloc();
  impl->packet = av->av_packet_alloc();
  if (!impl->frame || !impl->packet) return fail("out of memory");
  impl->frame->format = AV_PIX_FMT_YUV420P;
  impl->frame->width = width;
  impl->frame->height = height;
  if (av->av_frame_get_buffer(impl->frame, 0) < 0) return fail("out of memory");
  impl->scaler = av->sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                nullptr, nullptr, nullptr);
  if (!impl->scaler) return fail("no colour conversion");
  return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(impl)));
}

bool VideoWriter::Write(const std::uint32_t* pixels) {
  Impl& w = *impl_;
  const LibAv* av = w.av;
  // The encoder may still refer to the last picture's buffer; this gives the frame a buffer of its
  // own before it is overwritten.
  if (w.finished || av->av_frame_make_writable(w.frame) < 0) return false;
  const std::uint8_t* src[4] = {reinterpret_cast<const std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
  int srcStride[4] = {w.codec->width * 4, 0, 0, 0};
  av->sws_scale(w.scaler, src, srcStride, 0, w.codec->height, w.frame->data, w.frame->linesize);
  w.frame->pts = w.next++;
  return av->avcodec_send_frame(w.codec, w.frame) >= 0 && w.Drain(w.codec, w.stream);
}

bool VideoWriter::WriteSound(const std::int16_t* samples, std::size_t frames) {
  Impl& w = *impl_;
  const LibAv* av = w.av;
  if (w.finished || !w.soundCodec) return false;
  // In pieces of a tenth of a second, as a stream's packets would come.
  const std::size_t piece = static_cast<std::size_t>(std::max(1, w.soundCodec->sample_rate / 10));
  // At 44100 a second a piece is 4410 frames, so 10000 frames go out as 4410, 4410 and 1180.
  for (std::size_t at = 0; at < frames; at += piece) {
    const int n = static_cast<int>(std::min(piece, frames - at));
    AVFrame* f = w.soundFrame;
    // Dropping the last piece's buffer also resets the frame's fields, so format, rate and layout
    // are set anew each round.
    av->av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = w.soundCodec->sample_rate;
    f->nb_samples = n;
    if (av->av_channel_layout_copy(&f->ch_layout, &w.soundCodec->ch_layout) < 0 || av->av_frame_get_buffer(f, 0) < 0)
      return false;
    // Left and right alternate, so offsets double: a piece starting at frame 4410 begins at sample
    // 8820.
    std::copy(samples + 2 * at, samples + 2 * (at + n), reinterpret_cast<std::int16_t*>(f->data[0]));
    f->pts = w.soundNext;
    w.soundNext += n;
    if (av->avcodec_send_frame(w.soundCodec, f) < 0 || !w.Drain(w.soundCodec, w.soundStream)) return false;
  }
  return true;
}

bool VideoWriter::Finish() {
  Impl& w = *impl_;
  if (w.finished) return true;
  // Set before the work, so that Write and WriteSound refuse from here on and the destructor does
  // not write a second trailer, even if a step below fails.
  w.finished = true;
  const LibAv* av = w.av;
  bool ok = av->avcodec_send_frame(w.codec, nullptr) >= 0 && w.Drain(w.codec, w.stream);
  // The earlier result is tested last here and below, so a failure does not skip the remaining
  // flush, trailer or close.
  if (w.soundCodec) ok = av->avcodec_send_frame(w.soundCodec, nullptr) >= 0 && w.Drain(w.soundCodec, w.soundStream) && ok;
  ok = av->av_write_trailer(w.format) >= 0 && ok;
  ok = av->avio_closep(&w.format->pb) >= 0 && ok;
  return ok;
}

}  // namespace platform::media
