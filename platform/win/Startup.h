#pragma once
// The platform's start-up: what must stand before the program's first call into the platform.
namespace platform {

// "user32.dll" with the entries the library binds by name instead of calling them, and
// "oleacc.dll".
void RegisterWindowModules();

// Registers the built-in modules of every platform layer up to the window system. Runs once;
// later calls do nothing. The program calls it first thing, the class library's start-up
// (InitializeForms) calls it too, and test programs that bind by name call it in their set-up.
void StartPlatform();

// Begins, on threads of their own, what the program's first window needs of the desktop and takes
// tens of milliseconds to set up: fontconfig's configuration and the display's connection. The
// program's own start (its skins, its forms) goes on meanwhile; the first font matched and the
// first use of the display wait for them. Only the program calls it.
void BeginDesktop();

}  // namespace platform
