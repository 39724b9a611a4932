#pragma once
// SIGINT (Ctrl+C in the terminal that started the program), SIGTERM (the session or a script
// asking it to stop) and SIGHUP (the session or terminal going away, as at a logout) become a
// request to quit instead of ending the process on the spot, so the program leaves through its
// message loop and tears down as usual, writing what it keeps.
//
// The first request is passed on; those after it are the same request. A closing terminal or a
// dropped session sends its hangup more than once (the shell passes one on, the kernel sends
// another), and a desktop or script that asks again a moment later still wants the teardown: a
// hangup again does nothing more, and Ctrl+C or SIGTERM again only hurries the exit (settings kept
// behind another program's lock are written at once, without waiting for it).
//
// One request ends the process within a bound, whatever its threads wait on: the first one still
// unanswered some seconds later (the display does not answer, its X server stopped or gone dark;
// the end waits on something that never comes) ends it on the spot, what is kept written first
// within a bound of its own, with the signal's default status. The seconds are the program's own:
// what a busy machine keeps its main thread waiting for a processor (or for threads of its own that
// wait for one) does not count, nor, up to half a minute, what its writes wait on a slow disk, so a
// write of what is kept under way then is let finish and the program ends as it would have. An end
// cut short leaves no temporary file of its writes. An end that the program has run to its last
// step by then, only the runtime's left, ends with the status the program gave. Nothing the
// watcher does until the process ends waits on a lock the program's end may hold. Every other way
// the program ends (its window closed, a menu's 退出, the window manager's close, its display lost)
// is bounded the same way (BoundTheEnd, EndOnTheSpot below), ending with the status that way gives.
//
// The program hears them from its start (HandleEndingSignals), before any window: a request that
// comes before the display is made is held, and the display answers it as soon as it is made; the
// bound runs from the request all the same. A display made in a process that did not begin so (a
// test's) begins the watch itself.
//
// Once caught, the signals stay caught until the process ends. In the program what is kept is
// written at the exit before the display goes (the exit's writer is made with the first save kept,
// after the display, and so is destroyed first), and the exit holds the signals itself while it
// writes; after that the display goes, and the process's last objects with it. A request met then,
// or after a display that went first (one replaced, or a test's), comes while the program is ending
// anyway: it hurries what is left of that end, within the same bound.
#include <functional>

namespace platform {

// Called by the program first thing: SIGINT, SIGTERM and SIGHUP are heard as requests to end from
// here on, and SIGPIPE is ignored, so that a write nobody reads any more fails instead of ending
// the process.
void HandleEndingSignals();

// For tests that hold a thread at a moment of the end: called once each request has been answered,
// on the watcher's thread (a held one, on the thread that makes the display that takes it), and
// as the first request's bound falls. Null removes it.
enum class QuitAnswer {
  PassedOn,       // the first request, to the display of the moment
  Held,           // the first request, held for a display not made yet
  TakenAsTheEnd,  // the first request, after the display went: part of the program's end
  Repeated,       // a request after the first
  Overdue,        // the first request's bound has fallen: the process ends on the spot
};
void SetQuitAnswerHook(void (*hook)(int signal, QuitAnswer answer));

// The program's end, begun another way than by a request (its window closed, its menu's 退出, the
// window manager's close): from here it is bounded as a request is, and a process still there when
// the bound falls ends as an unanswered request ends it, with `status` instead of a signal's. Where
// a request came first, its bound stands. Requests that come later are requests after the first.
void BoundTheEnd(int status);

// For an end that cannot run through the exit (its display lost): the process ends on the spot
// with `status`, what is kept written first within the bound an overdue request gives it, and a
// write cut short leaves no temporary file.
[[noreturn]] void EndOnTheSpot(int status);

class QuitSignals {
 public:
  // `onSignal` runs for the first request only, on a thread of the watcher's own, never inside the
  // signal handler; or, where that request came before any watcher was made, here, before the
  // constructor returns. Only one watcher is passed requests at a time; a second one made
  // meanwhile does nothing.
  explicit QuitSignals(std::function<void(int signal)> onSignal);
  // Passes no more requests on; the signals stay caught, and a request met from now on is taken as
  // part of the program's end.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  bool Watching() const { return watching_; }

 private:
  bool watching_ = false;
};

}  // namespace platform
