/*
 * Loads the decoding libraries with dlopen and fills tables of function pointers from them, so
 * callers reach each function through a table instead of a link-time symbol. One static Binding
 * holds the handles, tables and error texts, and its mutex is held through every bind and reset.
 * The four picture libraries bind first and the resampler on top of them, each group attempted
 * once and its outcome remembered.
 */
#include "platform/media/LibAv.h"

#include "platform/system/LoadedByName.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/media/Video.h"

namespace platform::media {

namespace {

// The major version passes through AV_STRINGIFY so that its macro is expanded before it is quoted:
// a major of 59 for avutil gives "libavutil.so.59".
#define VW_SONAME(lib, MAJOR) "lib" #lib ".so." AV_STRINGIFY(MAJOR)

// The program's package dependencies on them, which no NEEDED entry records.
VW_LOADED_BY_NAME(video, "[{\"feature\":\"video\",\"description\":\"the media player's video files\","
                         "\"priority\":\"recommended\",\"soname\":[\"" VW_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)
                         "\",\"" VW_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR) "\",\"" VW_SONAME(
                             avformat, LIBAVFORMAT_VERSION_MAJOR) "\",\"" VW_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR) "\"]},"
                         "{\"feature\":\"sound\",\"description\":\"the sound track of the media player's video files\","
                         "\"priority\":\"recommended\",\"soname\":[\"" VW_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR) "\"]}]");

struct Binding {
  enum { avutil, avcodec, avformat, swscale, swresample, count };

  std::mutex mutex;
  // Set before the attempt, whatever its outcome; an empty error text afterwards is what marks
  // success.
  bool tried = false;
  bool triedSwr = false;
  LibAv av;
  LibSwResample swr;
  std::string error;
  std::string swrError;
  // The major versions the headers describe: another major version lays its structures out apart.
  std::string names[count] = {VW_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), VW_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                              VW_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
                              VW_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
                              VW_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR)};
  void* handles[count] = {};

  bool Load(int lib, std::string& why) {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's symbols out of the global scope.
    handles[lib] = ::dlopen(names[lib].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handles[lib]) return true;
    // Read once into a variable, since dlerror clears its message when read and may return null.
    const char* said = ::dlerror();
    why = "cannot load " + names[lib] + (said ? std::string(": ") + said : std::string());
    return false;
  }

// Expands inside a member function returning bool: the first missing symbol leaves that function
// with false, the table half filled, so the caller must clear it.
#define VW_LIBAV_BIND(table, why, lib, name)                                             \
  table.name = reinterpret_cast<decltype(table.name)>(::dlsym(handles[lib], #name));    \
  if (!table.name) {                                                                     \
    why = names[lib] + " has no " #name;                                                 \
    return false;                                                                        \
  }

  bool Bind() {
    for (int lib : {avutil, avcodec, avformat, swscale})
      if (!Load(lib, error)) return false;
#define VW_BIND_AV(lib, name) VW_LIBAV_BIND(av, error, lib, name)
    VW_LIBAV_FUNCTIONS(VW_BIND_AV)
#undef VW_BIND_AV
    return true;
  }

  bool BindSwr() {
    if (!Load(swresample, swrError)) return false;
#define VW_BIND_SWR(lib, name) VW_LIBAV_BIND(swr, swrError, lib, name)
    VW_SWRESAMPLE_FUNCTIONS(VW_BIND_SWR)
#undef VW_BIND_SWR
    return true;
  }
#undef VW_LIBAV_BIND

  // The libraries stay loaded: codecs may leave threads and exit handlers behind that must not
  // outlive their code.
  void Drop() {
    // Emptying the tables keeps a partly bound set from being used.
    av = LibAv{};
    swr = LibSwResample{};
    for (void*& h : handles) h = nullptr;
  }
};

Binding& TheBinding() {
  static Binding b;
  return b;
}

// The caller must hold the mutex. The returned pointer refers to the static Binding, so it stays
// valid after the lock is released.
const LibAv* BindLocked(Binding& b, std::string& error) {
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

}  // namespace

const LibAv* BindLibAv(std::string& error) {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  return BindLocked(b, error);
}

const LibSwResample* BindSwResample(std::string& error) {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  // Calls BindLocked rather than BindLibAv, which would lock the non-recursive mutex a second
  // time.
  if (!BindLocked(b, error)) return nullptr;
  if (!b.triedSwr) {
    b.triedSwr = true;
    if (b.BindSwr()) {
      b.swrError.clear();
    } else {
      // Only the resampler's table is cleared, so the picture libraries remain usable without
      // sound.
      b.swr = LibSwResample{};
    }
  }
  if (!b.swrError.empty()) {
    error = b.swrError;
    return nullptr;
  }
  return &b.swr;
}

// Tables already handed out are emptied in place, so no caller may still be using them. The next
// bind call loads by the new names.
void SetLibraryNamesForTesting(const std::string& avutil, const std::string& avcodec, const std::string& avformat,
                               const std::string& swscale, const std::string& swresample) {
  Binding& b = TheBinding();
  std::lock_guard lock(b.mutex);
  b.Drop();
  b.tried = false;
  b.triedSwr = false;
  b.error.clear();
  b.swrError.clear();
  // A fresh Binding supplies the built-in names, which an empty argument restores even after an
  // earlier override.
  const Binding defaults;
  const std::string* given[Binding::count] = {&avutil, &avcodec, &avformat, &swscale, &swresample};
  for (int i = 0; i < Binding::count; ++i) b.names[i] = given[i]->empty() ? defaults.names[i] : *given[i];
}

}  // namespace platform::media
