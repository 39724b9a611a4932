#pragma once
// Off-screen drawing of a part of a picture.
#include "platform/gdi/Gdi.h"

namespace platform {

// The bitmap selected into the memory DC `dc` stands at device point `at` instead of (0,0), as a
// child window's pixels stand within its top-level window's. A bitmap the size of the part to be
// drawn then takes drawing meant for the whole picture, in the same coordinates; what falls
// outside it is clipped away. False for a DC that is not a memory DC.
bool SetMemoryDcOrigin(win::HDC dc, win::POINT at);

}  // namespace platform
