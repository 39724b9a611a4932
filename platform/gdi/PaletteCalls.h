#pragma once
// Test setting: every SelectPalette and RealizePalette on a valid DC is appended to the log, so a
// test sees which palette went into which DC and when it was realised; nullptr stops recording.
#include <vector>

#include "platform/system/Types.h"

namespace platform {

struct PaletteCall {
  enum Kind { Select, Realize } kind;
  win::HDC dc;
  win::HPALETTE palette;  // the one selected, or the one the DC realised
  bool background;        // Select: the force-background flag
};
void RecordPaletteCalls(std::vector<PaletteCall>* log);

}  // namespace platform
