#pragma once
// The decoding libraries, bound by name when a video is first opened or written rather than
// linked: they and the libraries they pull in (codecs, network, vector pictures) are about half of
// what a program start would otherwise load and relocate, and only video playback needs them.
// The headers stay, so structures are read as the libraries of the same major version lay them out.
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

#define VW_LIBAV_FUNCTIONS(X)                                                                            \
  X(avutil, av_log_set_level)                                                                            \
  X(avutil, av_rescale_q)                                                                                \
  X(avutil, av_frame_alloc)                                                                              \
  X(avutil, av_frame_free)                                                                               \
  X(avutil, av_frame_get_buffer)                                                                         \
  X(avutil, av_frame_make_writable)                                                                      \
  X(avutil, av_frame_unref)                                                                              \
  X(avutil, av_channel_layout_default)                                                                   \
  X(avutil, av_channel_layout_copy)                                                                      \
  X(avutil, av_channel_layout_compare)                                                                   \
  X(avutil, av_channel_layout_uninit)                                                                    \
  X(avcodec, av_packet_alloc)                                                                            \
  X(avcodec, av_packet_free)                                                                             \
  X(avcodec, av_packet_unref)                                                                            \
  X(avcodec, av_packet_rescale_ts)                                                                       \
  X(avcodec, avcodec_alloc_context3)                                                                     \
  X(avcodec, avcodec_free_context)                                                                       \
  X(avcodec, avcodec_find_encoder)                                                                       \
  X(avcodec, avcodec_open2)                                                                              \
  X(avcodec, avcodec_parameters_from_context)                                                            \
  X(avcodec, avcodec_parameters_to_context)                                                              \
  X(avcodec, avcodec_send_packet)                                                                        \
  X(avcodec, avcodec_receive_frame)                                                                      \
  X(avcodec, avcodec_send_frame)                                                                         \
  X(avcodec, avcodec_receive_packet)                                                                     \
  X(avformat, avformat_open_input)                                                                       \
  X(avformat, avformat_find_stream_info)                                                                 \
  X(avformat, avformat_close_input)                                                                      \
  X(avformat, av_find_best_stream)                                                                       \
  X(avformat, av_read_frame)                                                                             \
  X(avformat, avformat_alloc_output_context2)                                                            \
  X(avformat, avformat_new_stream)                                                                       \
  X(avformat, avformat_write_header)                                                                     \
  X(avformat, av_interleaved_write_frame)                                                                \
  X(avformat, av_write_trailer)                                                                          \
  X(avformat, avformat_free_context)                                                                     \
  X(avformat, avio_open)                                                                                 \
  X(avformat, avio_closep)                                                                               \
  X(swscale, sws_getContext)                                                                             \
  X(swscale, sws_getCachedContext)                                                                       \
  X(swscale, sws_scale)                                                                                  \
  X(swscale, sws_freeContext)

// Converting sound to the device's rate and format: only the sound track needs it, so a machine
// without it still plays the picture.
#define VW_SWRESAMPLE_FUNCTIONS(X)                                                                       \
  X(swresample, swr_alloc_set_opts2)                                                                     \
  X(swresample, swr_init)                                                                                \
  X(swresample, swr_convert)                                                                             \
  X(swresample, swr_get_out_samples)                                                                     \
  X(swresample, swr_free)

#define VW_LIBAV_POINTER(lib, name) decltype(&::name) name = nullptr;
struct LibAv {
  VW_LIBAV_FUNCTIONS(VW_LIBAV_POINTER)
};

struct LibSwResample {
  VW_SWRESAMPLE_FUNCTIONS(VW_LIBAV_POINTER)
};
#undef VW_LIBAV_POINTER

// The bound libraries, loaded on the first call; null when one of them or one of its functions is
// missing, and then `error` says which. A failed binding is not tried again.
const LibAv* BindLibAv(std::string& error);
// The same for the resampling library, which needs the others bound first.
const LibSwResample* BindSwResample(std::string& error);

}  // namespace platform::media
