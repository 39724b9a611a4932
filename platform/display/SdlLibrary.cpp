/*
 * Stands between the program and the SDL library: it defines the SDL functions the backend calls
 * under their own names, and each definition passes its call on through a pointer looked up at run
 * time with dlsym. One macro list drives three expansions, the table of pointers, the lookup that
 * fills it and the forwarding definitions, so the three can't drift apart. The first forwarded
 * call, or the first call to LoadError, loads the library once for the whole process, and later
 * calls reuse that result. If loading fails, forwarded calls throw DisplayUnavailable with the
 * stored reason, while LoadError returns that reason as text. Bound reports the state without
 * causing a load.
 */
#include "platform/display/SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "platform/display/Display.h"
#include "platform/system/LoadedByName.h"

// After our own headers: the window-manager header brings the X library's names, macros among them.
#include <SDL.h>
#include <SDL_syswm.h>

// Every function of the library the backend calls: its result, name, parameters as the header
// declares them, and the arguments passed on. A definition below that differs from the header's
// declaration does not compile.
#define VW_SDL_FUNCTIONS(X)                                                                                      \
  X(int, SDL_BuildAudioCVT,                                                                                      \
    (SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate, SDL_AudioFormat dst_format, \
     Uint8 dst_channels, int dst_rate),                                                                          \
    (cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))                               \
  X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))                                                  \
  X(int, SDL_ConvertAudio, (SDL_AudioCVT* cvt), (cvt))                                                           \
  X(int, SDL_ConvertPixels,                                                                                      \
    (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format, void* dst,     \
     int dst_pitch),                                                                                             \
    (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))                                     \
  X(SDL_Cursor*, SDL_CreateColorCursor, (SDL_Surface* surface, int hot_x, int hot_y), (surface, hot_x, hot_y))   \
  X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,                                                            \
    (void* pixels, int width, int height, int depth, int pitch, Uint32 format),                                  \
    (pixels, width, height, depth, pitch, format))                                                               \
  X(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))                                            \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                \
    (title, x, y, w, h, flags))                                                                                  \
  X(void, SDL_DestroyWindow, (SDL_Window* window), (window))                                                     \
  X(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))                                             \
  X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))                                 \
  X(void, SDL_FreeCursor, (SDL_Cursor* cursor), (cursor))                                                        \
  X(void, SDL_FreeSurface, (SDL_Surface* surface), (surface))                                                    \
  X(void, SDL_FreeWAV, (Uint8* audio_buf), (audio_buf))                                                          \
  X(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev))                                   \
  X(char*, SDL_GetClipboardText, (), ())                                                                         \
  X(const char*, SDL_GetCurrentVideoDriver, (), ())                                                              \
  X(int, SDL_GetNumVideoDisplays, (), ())                                                                        \
  X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))                         \
  X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))                   \
  X(const char*, SDL_GetError, (), ())                                                                           \
  X(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))                                                   \
  X(const char*, SDL_GetHint, (const char* name), (name))                                                        \
  X(SDL_Window*, SDL_GetKeyboardFocus, (), ())                                                                   \
  X(SDL_Keymod, SDL_GetModState, (), ())                                                                         \
  X(Uint64, SDL_GetTicks64, (), ())                                                                              \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window* window), (window))                                                  \
  X(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))                                                         \
  X(Uint32, SDL_GetWindowID, (SDL_Window* window), (window))                                                     \
  X(void, SDL_GetWindowPosition, (SDL_Window* window, int* x, int* y), (window, x, y))                           \
  X(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window* window), (window))                                          \
  X(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window* window, SDL_SysWMinfo* info), (window, info))                    \
  X(void, SDL_HideWindow, (SDL_Window* window), (window))                                                        \
  X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                                             \
  X(SDL_AudioSpec*, SDL_LoadWAV_RW,                                                                              \
    (SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, Uint8** audio_buf, Uint32* audio_len),                    \
    (src, freesrc, spec, audio_buf, audio_len))                                                                  \
  X(int, SDL_LockSurface, (SDL_Surface* surface), (surface))                                                     \
  X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                                      \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,                   \
     int allowed_changes),                                                                                       \
    (device, iscapture, desired, obtained, allowed_changes))                                                     \
  X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))                          \
  X(int, SDL_PeepEvents,                                                                                         \
    (SDL_Event* events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),                  \
    (events, numevents, action, minType, maxType))                                                               \
  X(int, SDL_PollEvent, (SDL_Event* event), (event))                                                             \
  X(void, SDL_PumpEvents, (), ())                                                                                \
  X(int, SDL_PushEvent, (SDL_Event* event), (event))                                                             \
  X(void, SDL_Quit, (), ())                                                                                      \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                                            \
  X(SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode))                              \
  X(Uint32, SDL_RegisterEvents, (int numevents), (numevents))                                                    \
  X(int, SDL_SetClipboardText, (const char* text), (text))                                                       \
  X(void, SDL_SetCursor, (SDL_Cursor* cursor), (cursor))                                                         \
  X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                                 \
  X(void, SDL_SetTextInputRect, (const SDL_Rect* rect), (rect))                                                  \
  X(void, SDL_SetWindowAlwaysOnTop, (SDL_Window* window, SDL_bool on_top), (window, on_top))                     \
  X(int, SDL_SetWindowInputFocus, (SDL_Window* window), (window))                                                \
  X(int, SDL_SetWindowOpacity, (SDL_Window* window, float opacity), (window, opacity))                           \
  X(void, SDL_SetWindowPosition, (SDL_Window* window, int x, int y), (window, x, y))                             \
  X(void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h))                                 \
  X(void, SDL_SetWindowTitle, (SDL_Window* window, const char* title), (window, title))                          \
  X(int, SDL_ShowCursor, (int toggle), (toggle))                                                                 \
  X(void, SDL_ShowWindow, (SDL_Window* window), (window))                                                        \
  X(void, SDL_StartTextInput, (), ())                                                                            \
  X(void, SDL_StopTextInput, (), ())                                                                             \
  X(void, SDL_TLSCleanup, (), ())                                                                                \
  X(void, SDL_UnlockSurface, (SDL_Surface* surface), (surface))                                                  \
  X(int, SDL_UpdateWindowSurface, (SDL_Window* window), (window))                                                \
  X(int, SDL_UpdateWindowSurfaceRects, (SDL_Window* window, const SDL_Rect* rects, int numrects),                \
    (window, rects, numrects))                                                                                   \
  X(int, SDL_WaitEvent, (SDL_Event* event), (event))                                                             \
  X(int, SDL_WaitEventTimeout, (SDL_Event* event, int timeout), (event, timeout))                                \
  X(int, SDL_WarpMouseGlobal, (int x, int y), (x, y))                                                            \
  X(void, SDL_free, (void* mem), (mem))

namespace platform::sdl {
namespace {

// The library's major version: the headers describe its structures and event numbers.
#define VW_SDL_SONAME "libSDL2-2.0.so.0"
// The name is a macro as well as a constant because the package note below joins it to its
// neighbours as a string literal, which a pointer can't do. Both uses therefore change together.
constexpr const char* kLibrary = VW_SDL_SONAME;

// The program's package dependency on it, which no NEEDED entry records: the program shows nothing
// without it.
VW_LOADED_BY_NAME(display, "[{\"feature\":\"display\",\"description\":\"windows on the desktop\","
                           "\"priority\":\"required\",\"soname\":[\"" VW_SDL_SONAME "\"]}]");

// One pointer for each entry of the list, named exactly like the function it stands for. All start
// out null, and a value-initialised Functions{} is the unbound state that Load falls back to.
struct Functions {
// The type comes from the header's declaration, so a pointer can't disagree with the function it
// holds. The leading :: is needed because the member has the same name as the global function, and
// decltype must see the global one.
#define VW_SDL_POINTER(result, name, parameters, arguments) decltype(&::name) name = nullptr;
  VW_SDL_FUNCTIONS(VW_SDL_POINTER)
#undef VW_SDL_POINTER
};

// The outcome of the one load attempt. Either error is empty and every pointer is set, or error
// has text and every pointer is null; Api relies on this and tests only error, never a single
// pointer.
struct Library {
  Functions functions;
  std::string error;  // empty when every function is bound
};

// Makes one attempt and reports failure in the returned error instead of throwing
// DisplayUnavailable, so that LoadError can hand out the reason and only Api turns it into an
// exception.
Library Load() {
  Library lib;
  Functions& f = lib.functions;
  // The callback gets the library's handle and fills the table through f, which refers into lib.
  // It returns the name of the first function that isn't found, or null when all were found.
  lib.error = loaded_by_name::Load(kLibrary, [&f](void* handle) -> const char* {
// #name turns the entry into the text dlsym looks for, so the member, the symbol and the reported
// name are the same. The return leaves the whole callback, not just this entry: were SDL_WaitEvent
// absent, the entries before it would already be set, those after it would stay null, and
// "SDL_WaitEvent" would be the result.
#define VW_SDL_BIND(result, name, parameters, arguments) \
  if (!(f.name = reinterpret_cast<decltype(f.name)>(::dlsym(handle, #name)))) return #name;
    VW_SDL_FUNCTIONS(VW_SDL_BIND)
#undef VW_SDL_BIND
    return nullptr;
  });
  // A lookup that stops partway leaves the earlier entries set. Clearing the whole table keeps the
  // rule that a Library with an error holds no usable pointer.
  if (!lib.error.empty()) f = Functions{};
  return lib;
}

// Kept apart from the Library so that Bound can read it without entering TheLibrary, which would
// start a load or wait for one. It is atomic because another thread may be loading at that moment.
// False means either that no load has finished or that it failed.
std::atomic<bool> gBound{false};

// Made once, by the first thread to ask; the others wait for it.
const Library& TheLibrary() {
  static const Library lib = [] {
    Library loaded = Load();
    // Set inside the initialiser, so it is written once, along with the result. A thread that sees
    // true a moment before the static is complete still waits in TheLibrary when it makes its
    // first call.
    gBound = loaded.error.empty();
    return loaded;
  }();
  return lib;
}

// Every forwarded call passes through here, so the first one pays for the load and later ones only
// for a check of the finished static and of error. The reference stays good between calls because
// the table is const and never replaced.
const Functions& Api() {
  const Library& lib = TheLibrary();
  // A failed load isn't tried again: the stored error is thrown anew on each call. Even forwarded
  // functions that return void, such as SDL_Quit, can throw this.
  if (!lib.error.empty()) throw DisplayUnavailable(lib.error);
  return lib.functions;
}

}  // namespace

// Loads the library if nothing has yet, so the answer is final: empty means that every listed
// function is bound.
const std::string& LoadError() { return TheLibrary().error; }

// Never loads anything, so it can be false before the first use even where the library is present.
// LoadError is the one to ask whether the library can be had.
bool Bound() { return gBound; }

}  // namespace platform::sdl

extern "C" {
// Parameters and arguments come with their own parentheses, so their commas don't split the
// macro's arguments and they can be pasted straight after a name. The SDL_PollEvent entry becomes
// int SDL_PollEvent(SDL_Event* event) { return platform::sdl::Api().SDL_PollEvent(event); }. The
// call goes to the member of the table, not back to this definition, and returning a void call is
// valid C++ in a void function.
#define VW_SDL_FORWARD(result, name, parameters, arguments) \
  result name parameters { return platform::sdl::Api().name arguments; }
// These definitions are what the backend's ordinary SDL calls link to. To use another SDL
// function, add it to the list; its pointer, lookup and definition then follow from that one
// entry, and its absence from the library makes the whole load fail.
VW_SDL_FUNCTIONS(VW_SDL_FORWARD)
#undef VW_SDL_FORWARD
}
