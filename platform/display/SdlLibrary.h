#pragma once
// The SDL library is loaded by name when the display first needs it rather than linked: it pulls
// in some forty libraries of its own (sound servers, Wayland, the desktop bus...), which the loader
// would otherwise map and relocate before main on the program's only thread. Loaded on the
// display's connection thread, they cost the start little while the main thread makes its windows.
// The loader holds its lock for the whole load: another thread that meanwhile first uses a
// thread-local object with a destructor (registering it takes that lock) waits for the load to end.
//
// The backend calls the library's functions by their own names: SdlLibrary.cpp defines each one the
// backend uses, with the header's prototype, to forward to the loaded library. The first call, on
// whichever thread, loads it; calls made meanwhile wait for that one load. Where the library or one
// of its functions is missing, every call throws DisplayUnavailable saying which.
#include <string>

namespace platform::sdl {

// Loads the library and binds its functions if nothing has yet; empty when they are all there,
// otherwise what is missing.
const std::string& LoadError();
// Whether the library is loaded and bound, without loading it.
bool Bound();

}  // namespace platform::sdl
