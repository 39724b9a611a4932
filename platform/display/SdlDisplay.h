#pragma once
// What only the sdl display can tell of itself, for the tests that look at its memory.
#include <cstddef>

#include "platform/display/Display.h"

namespace platform {

// The memory an sdl display holds for its windows of constant alpha where no compositor blends
// them (what lay beneath each, and its pixels blended over that), in bytes; 0 for other displays.
std::size_t SdlBlendingBytes(const Display& display);

}  // namespace platform
