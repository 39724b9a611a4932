#pragma once
// A library the program loads by name (dlopen) is no NEEDED entry of its file, so the tools that
// find a program's package dependencies from its NEEDED entries do not see it. Each such library
// is named in a note of the program's file instead, as the desktop's ELF dlopen metadata has it: a
// ".note.dlopen" note of owner "FDO" holding a JSON array of the features loaded that way, each
// with its sonames. `readelf -n` shows them; packaging tools that know the format turn them into
// dependencies.
//
//   VW_LOADED_BY_NAME(video, "[{\"feature\":\"video\",\"description\":\"...\","
//                            "\"priority\":\"recommended\",\"soname\":[\"libfoo.so.1\"]}]");
#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace platform::loaded_by_name {
constexpr std::uint32_t kType = 0x407c0c0a;
}  // namespace platform::loaded_by_name

// In a file that the program links whenever it can load the libraries named. The JSON text is
// padded to whole words, as a note's parts are.
#define VW_LOADED_BY_NAME(id, json)                                                     \
  [[gnu::used, gnu::section(".note.dlopen"), gnu::aligned(4)]] const struct {           \
    std::uint32_t nameSize, descriptionSize, type;                                      \
    char name[4];                                                                       \
    char description[(sizeof(json) + 3) / 4 * 4];                                       \
  } vw_loaded_by_name_##id = {4, sizeof(json), ::platform::loaded_by_name::kType, "FDO", json}

namespace platform::loaded_by_name {

// Loads the library with every function bound now rather than at its first call, so that the
// loading thread pays for all of it: `bind` looks each one up in the handle it is given (dlsym)
// and names the first it does not find. Empty when all are there; otherwise why not, the loader's
// own word (it names the file and why: not found, or not a library of this machine) or the
// function missing. The library stays loaded even then: loading it ran its constructors and those
// of the libraries it pulled in, which may have left threads and exit handlers behind that must
// not outlive their code.
template <class Bind>
std::string Load(const char* soname, Bind&& bind) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return why ? why : std::string("cannot load ") + soname;
  }
  if (const char* missing = bind(handle)) return std::string(soname) + " has no " + missing;
  return {};
}

}  // namespace platform::loaded_by_name
