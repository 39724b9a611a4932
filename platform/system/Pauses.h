#pragma once
// The program was asked to end (SIGTERM, Ctrl+C, closing its window): every blocking pause of the
// real clock, on any thread, ends at once, and those still to come take no time, so the request is
// heard within moments however long a pause was stored. Callable from any thread but not from a
// signal handler. ResumePauses undoes it (for tests).
#include <functional>

namespace platform {

void EndPauses();
bool PausesEnded();
void ResumePauses();

// A request that comes through the window system's event queue cannot be heard by the thread
// that reads the queue while that thread sleeps in a pause. So while a pause of the real clock
// waits on the thread that set `watch`, `watch` is called every kPauseWatchMs, with no lock held;
// it looks for such a request (and calls EndPauses for it) without running anything else. Pauses
// on other threads never call it. An empty function removes it.
constexpr unsigned kPauseWatchMs = 100;
void WatchPauses(std::function<void()> watch);

// A wait for a descriptor (a socket that must drain before more can be written) is a pause too:
// it waits on the real clock at most timeoutMs for `events` on fd, is watched as pauses are, and
// ends at once when pauses end. The poll events seen, 0 when the time ran out, or -1 with errno
// set: ECANCELED when pauses were ended (then or before), else why polling failed.
int PauseForDescriptor(int fd, short events, int timeoutMs);

}  // namespace platform
