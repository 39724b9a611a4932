#pragma once
// The desktop's clipboard (the CLIPBOARD selection) on X: the program's copy held for other
// programs, and their copies read for a paste.
//
// Both speak on X connections of their own, never SDL's. The copy is held by a window, a
// connection and a thread of its own (`clipboard`): other programs ask the owner whenever they
// like, however many times, and get their answers while the window thread is busy for seconds (SDL's
// owner answers only from its event loop). Its connection is XCB's alone and read by nobody else:
// the owner takes what has come before each answer and keeps only a few requests of each
// requesting client (however many windows it asks from), answers them in turn with every other
// client's, and hears its end between any two answers. A connection the server closed (another
// client killed it) is made anew, on the copying thread, by the next copy.
// Its errors (a requestor gone before its answer) come to it as events and concern that requestor
// alone, and its close is the socket's, without a word more with the server, which may still hold
// a flood's backlog for it: an X library connection's close waits for the server's answer behind
// all of that. The one thing the X library does for it, the copy as compound text, is done once on
// the copying thread. The paste's reads wait for another program's answer on a connection SDL
// never waits on: SDL's read waits a second for an owner that does not answer and then takes the
// clipboard itself, empty, so that the copy the owner held is lost, and SDL's connection must not
// see our reading's events.
#include <atomic>
#include <string>

struct SDL_Window;

namespace platform::x11 {

// The reader is made on the first paste, with the display's server. nullptr off X, or where the
// server takes no further connection.
struct ClipboardReader;
ClipboardReader* MakeClipboardReader(SDL_Window* anyWindow);
// One on the display named as the X library names it (":1"), for a program that has no SDL
// connection there: a window of the program's is then only the owner's.
ClipboardReader* MakeClipboardReader(const std::string& display);
// `connectionOpen` is false once the server is gone: nothing is then said to it.
void FreeClipboardReader(ClipboardReader* reader, bool connectionOpen);

// The program's copy, on the display named as the X library names it (":1"). Only the server's
// SelectionClear lets it go, not one another client sends. It gives the text in
// every form X clients ask for: UTF8_STRING (and its MIME names), STRING (ISO Latin-1) and
// COMPOUND_TEXT, and TEXT (the owner's choice: COMPOUND_TEXT). nullptr where the server takes no
// further connection or no thread can be had.
struct ClipboardOwner;
ClipboardOwner* MakeClipboardOwner(const std::string& display);
// Takes the clipboard for `utf8`; returns once the server names the owner's window as the
// clipboard's owner (false when it did not within `limitMs`), so that a paste asked for next sees
// the program's own copy. Where the server closed the owner's connection (another client killed it)
// the copy makes a new one; where the server takes none, that is said once on the error output. Its compound text is made here by the X library on `xlibDisplay` (a
// Display of the calling thread's); where none can be made (null, or a locale the X library does
// not know) COMPOUND_TEXT is refused and TEXT answered as UTF8_STRING.
bool OfferClipboard(ClipboardOwner* owner, const std::string& utf8, void* xlibDisplay, int limitMs);
// Stops the thread within one answer and joins it. `connectionOpen` is false once the server is
// gone: the thread is then left to the process's end.
void FreeClipboardOwner(ClipboardOwner* owner, bool connectionOpen);
// For tests that hold the owner's thread at the moment that matters: called on it each time before
// it reads what came since its last answer. Null removes the hook.
void SetClipboardOwnerReadHook(void (*hook)());
// Called on it as it is about to take the clipboard, once the server's time for a copy came and
// before it asks the server for the clipboard: what the server sends it meanwhile comes while it
// waits for the server's word on its taking.
void SetClipboardOwnerTakingHook(void (*hook)());

enum class ClipboardAnswer {
  Text,     // the owner's text, in `text`
  Nothing,  // no owner, no text it gives in a form X knows, or no answer within the limit
  Ours,     // a window of this program (`ours`, or SDL's) holds it: the text is the program's own copy
};
// Asks the owner for its text as UTF-8, else as compound text, else as Latin-1, else in the
// owner's own choice (TEXT), as careful X clients ask, and waits no longer than `limitMs` for
// any answer of the owner's. A large text sent in pieces may take longer while its pieces keep
// coming, each within `limitMs` of the last, but no longer than five times `limitMs` in all. Only
// the answer to this read's own request is taken: what an owner sends late to an earlier read is
// passed over. The clipboard stays with its owner whatever comes. Once `giveUp` holds (the program
// was asked to end) the read stops waiting and gives nothing.
ClipboardAnswer ReadClipboard(ClipboardReader* reader, const ClipboardOwner* ours, int limitMs, std::string& text,
                              const std::atomic<bool>* giveUp = nullptr);

}  // namespace platform::x11
