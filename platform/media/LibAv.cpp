#include "platform/media/LibAv.h"

#include "platform/media/Video.h"
#include "platform/system/LoadedByName.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::media {

namespace {

#define VW_SONAME(lib, MAJOR) "lib" #lib ".so." AV_STRINGIFY(MAJOR)

// The program's package dependencies on them, which no NEEDED entry records.
VW_LOADED_BY_NAME(video, "[{\"feature\":\"video\",\"description\":\"the media player's video files\","
                         "\"priority\":\"recommended\",\"soname\":[\"" VW_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)
                         "\",\"" VW_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR) "\",\"" VW_SONAME(
                             avformat, LIBAVFORMAT_VERSION_MAJOR) "\",\"" VW_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR) "\"]}]");

struct Binding {
  std::mutex mutex;
  bool tried = false;
  LibAv av;
  std::string error;
  // The major versions the headers describe: another major version lays its structures out apart.
  std::string names[4] = {VW_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), VW_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                          VW_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
                          VW_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)};
  void* handles[4] = {};

  enum { avutil, avcodec, avformat, swscale };

  bool Bind() {
    for (int i = 0; i < 4; ++i) {
      handles[i] = ::dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handles[i]) {
        const char* why = ::dlerror();
        error = "cannot load " + names[i] + (why ? std::string(": ") + why : std::string());
        return false;
      }
    }
#define VW_LIBAV_BIND(lib, name)                                                          \
  av.name = reinterpret_cast<decltype(av.name)>(::dlsym(handles[lib], #name));           \
  if (!av.name) {                                                                         \
    error = names[lib] + " has no " #name;                                                \
    return false;                                                                         \
  }
    VW_LIBAV_FUNCTIONS(VW_LIBAV_BIND)
#undef VW_LIBAV_BIND
    return true;
  }

  // The libraries stay loaded: codecs may leave threads and exit handlers behind that must not
  // outlive their code.
  void Drop() {
    av = LibAv{};
    for (void*& h : handles) h = nullptr;
  }
};

Binding& TheBinding() {
  static Binding b;
  return b;
}

}  // namespace

const LibAv* BindLibAv(std::string& error) {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  if (!b.tried) {
    b.tried = true;
    if (b.Bind()) {
      // The decoders' own complaints about a file that is no video would only clutter the
      // program's output: a file that does not play is reported to the caller instead.
      b.av.av_log_set_level(AV_LOG_QUIET);
      b.error.clear();
    } else {
      b.Drop();
    }
  }
  if (!b.error.empty()) {
    error = b.error;
    return nullptr;
  }
  return &b.av;
}

void SetLibraryNamesForTesting(const std::string& avutil, const std::string& avcodec, const std::string& avformat,
                               const std::string& swscale) {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  b.Drop();
  b.tried = false;
  b.error.clear();
  const Binding defaults;
  const std::string* given[4] = {&avutil, &avcodec, &avformat, &swscale};
  for (int i = 0; i < 4; ++i) b.names[i] = given[i]->empty() ? defaults.names[i] : *given[i];
}

}  // namespace platform::media
