#pragma once
// The D-Bus library is loaded by name when the input method's follower first needs it rather than
// linked: it pulls in the service manager's library and, through it, those of compression,
// cryptography and capabilities, which the loader would otherwise map and relocate before main on
// the program's only thread. Loaded on the follower's own thread, they cost the start nothing, and
// a desktop without the library still runs the program, with keys typed plainly.
//
// The follower calls the library's functions by their own names: DbusLibrary.cpp defines each one
// it uses, with the header's prototype, to forward to the loaded library. LoadError() is asked
// first, on the thread that is to pay for the load; a function of the library called where it
// could not be loaded ends the program, as a call through a missing symbol would.
#include <string>

namespace platform::dbus {

// Loads the library and binds its functions if nothing has yet; empty when they are all there,
// otherwise what is missing, in the loader's words. Calls made meanwhile wait for that one load.
const std::string& LoadError();

inline bool Loaded() { return LoadError().empty(); }

}  // namespace platform::dbus
