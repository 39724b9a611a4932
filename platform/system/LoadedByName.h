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
#include <cstdint>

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
