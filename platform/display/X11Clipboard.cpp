#include "platform/display/X11Clipboard.h"

#include "platform/display/ClipboardTurns.h"
#include "platform/display/X11Native.h"
#include "platform/system/CodePage.h"
#include "platform/system/Sync.h"

#ifdef VW_DISPLAY_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform::x11 {

// One connection of the owner's to the server, with the window that owns the clipboard on it and
// the names it answers in.
struct OwnerLink {
  // XCB's alone (no X library connection): once the thread has it, no other thread speaks on it,
  // and its close is the socket's, with nothing more asked of the server.
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = XCB_NONE;
  xcb_atom_t clipboard = XCB_NONE, targets = XCB_NONE, utf8 = XCB_NONE, compoundText = XCB_NONE, text = XCB_NONE,
             plain = XCB_NONE, plainUtf8 = XCB_NONE, stamp = XCB_NONE;
  // The server's resource-id mask: a window's id without these bits is its client's base.
  std::uint32_t clientMask = 0;
  std::size_t largestRequest = 0;  // in bytes, the server's largest request
};

struct ClipboardOwner {
  std::string display;
  // The copying thread's alone: its latest link's window (the clipboard's owner, for a paste) and
  // largest request (which bounds a copy's compound text), and whether it said that the server took
  // no new link.
  xcb_window_t window = XCB_NONE;
  std::size_t largestRequest = 0;
  bool toldNoLink = false;
  int wake = -1;  // written to when an offer, a new link or the end is waiting for the thread
  std::thread thread;
  std::mutex mutex;
  std::condition_variable tookOffer;
  // Under the mutex: the latest offer's text (and its compound text, where it could be made) until
  // the thread picks it up; how many offers were made, and up to which the thread has taken the
  // clipboard (`holding`: and keeps it); a link made for the thread and not yet taken by it; and
  // whether the link it served was lost (the server closed it), so that it waits for a new one.
  std::string offered;
  std::optional<std::string> offeredCompound;
  std::uint64_t offers = 0, taken = 0;
  bool holding = false;
  std::optional<OwnerLink> fresh;
  bool lost = false;
  bool ending = false;
};

// Each request of a paste has a property of its own, in turn from a few, and the server's time of
// its own: an answer that comes after its paste gave up, or the pieces of a transfer given up, land
// on another property and name another time, and are not taken for the answer to a later request.
constexpr int kPasteProperties = 4;

struct ClipboardReader {
  ::Display* display = nullptr;  // ours, not SDL's
  ::Window window = None;        // where owners put their answers
  Atom clipboard = None, utf8 = None, compoundText = None, text = None, incr = None;
  Atom properties[kPasteProperties] = {};
  int nextProperty = 0;
  // The ids of windows SDL's connection makes: a clipboard held by one of them is our own copy.
  // Without SDL's connection (a reader made by the display's name) no window is of those.
  std::uint32_t sdlBase = 0, sdlMask = 0;
};


namespace {

using Deadline = std::chrono::steady_clock::time_point;
// How many times a paste's limit a text in pieces may take in all while its pieces keep coming.
constexpr int kPiecesLimitTimes = 5;

// How often a wait for the clipboard's owner looks whether the program was asked to end meanwhile.
constexpr long kGiveUpLookMs = 20;

// Takes the events of the reader's connection until one `matches`; false once the deadline passed
// or `giveUp` holds.
template <class Match>
bool NextEvent(::Display* display, Deadline deadline, const std::atomic<bool>* giveUp, XEvent& event, Match matches) {
  for (;;) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (matches(event)) return true;
    }
    if (giveUp && giveUp->load()) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(giveUp ? std::min(left, kGiveUpLookMs) : left));
  }
}

// The property's value, deleted from the window as it is read (which, in a transfer in pieces,
// asks the owner for the next piece). `format` 8 values are the bytes themselves.
bool TakeProperty(::Display* display, ::Window window, Atom property, Atom& type, int& format, std::string& bytes) {
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  type = None;
  format = 0;
  bytes.clear();
  if (XGetWindowProperty(display, window, property, 0, std::numeric_limits<int>::max() / 4, True, AnyPropertyType,
                         &type, &format, &count, &after, &data) != Success)
    return false;
  if (data && format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return type != None;
}

// A large text comes in pieces (INCR): each is put on the property, and the next follows once it
// is deleted; a piece of no bytes ends it. The transfer may outlast one wait for the owner while
// its pieces keep coming (a busy machine passes a hundred kilobytes in small pieces slowly, and the
// operator asked for them): each piece is waited for `limit` at most, the whole until `end`.
bool TakeInPieces(const ClipboardReader& r, Atom property, std::chrono::milliseconds limit, Deadline end,
                  const std::atomic<bool>* giveUp, Atom& type, std::string& bytes) {
  bytes.clear();
  type = None;
  // The pieces are kept apart and joined once at the end: a text of megabytes grown piece by
  // piece was copied again at every growth.
  std::vector<std::string> pieces;
  std::size_t total = 0;
  for (;;) {
    XEvent event;
    const Deadline deadline = std::min(std::chrono::steady_clock::now() + limit, end);
    const bool came = NextEvent(r.display, deadline, giveUp, event, [&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == r.window && e.xproperty.atom == property &&
             e.xproperty.state == PropertyNewValue;
    });
    if (!came) return false;
    Atom pieceType = None;
    int format = 0;
    std::string piece;
    if (!TakeProperty(r.display, r.window, property, pieceType, format, piece)) continue;
    if (piece.empty()) {
      bytes.reserve(total);
      for (const std::string& p : pieces) bytes += p;
      return type != None;
    }
    if (format != 8) return false;
    type = pieceType;
    total += piece.size();
    pieces.push_back(std::move(piece));
  }
}

// The server's time now, for a request to name as its own: a change of no bytes to one of the
// window's properties comes back with it. False when the server did not say within the deadline.
bool ServerTime(const ClipboardReader& r, Atom property, Deadline deadline, const std::atomic<bool>* giveUp,
                ::Time& time) {
  static const unsigned char kNoBytes[1] = {};
  XChangeProperty(r.display, r.window, property, XA_STRING, 8, PropModeAppend, kNoBytes, 0);
  XEvent stamp;
  if (!NextEvent(r.display, deadline, giveUp, stamp, [&](const XEvent& e) {
        // Not the deletion of the property's last value, which may come before it.
        return e.type == PropertyNotify && e.xproperty.window == r.window && e.xproperty.atom == property &&
               e.xproperty.state == PropertyNewValue;
      }))
    return false;
  time = stamp.xproperty.time;
  return true;
}

// X's STRING is ISO 8859-1, whose bytes are the first 256 code points.
std::string FromLatin1(const std::string& bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (char c : bytes) platform::AppendUtf8(utf8, static_cast<unsigned char>(c));
  return utf8;
}

// Compound text (ISO 2022 switching between X's character sets) as UTF-8, up to its first NUL
// (which parts a list of texts), as a text the platform's clipboard holds ends at its first NUL.
// False where the X library cannot read it.
bool FromCompoundText(::Display* display, Atom encoding, const std::string& bytes, std::string& utf8) {
  XTextProperty property{};
  property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  property.encoding = encoding;
  property.format = 8;
  property.nitems = bytes.size();
  char** list = nullptr;
  int count = 0;
  // Characters of no set it knows come as a stand-in, and the rest is still the text.
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success) return false;
  utf8 = count > 0 && list[0] ? list[0] : "";
  if (list) XFreeStringList(list);
  return true;
}

// An unseen window of that connection whose property changes it is told of: the server's time
// comes with them.
::Window ClipboardWindow(::Display* display) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                       CWEventMask, &attributes);
}

}  // namespace

ClipboardReader* MakeClipboardReader(const std::string& name) {
  // A connection of the clipboard's own, so that its waits neither read nor hold SDL's events.
  ::Display* display = name.empty() ? nullptr : XOpenDisplay(name.c_str());
  if (!display) return nullptr;
  KeepErrorsOwn(display);
  auto* r = new ClipboardReader;
  r->display = display;
  r->window = ClipboardWindow(display);
  char clipboard[] = "CLIPBOARD", utf8[] = "UTF8_STRING", compoundText[] = "COMPOUND_TEXT", text[] = "TEXT",
       incr[] = "INCR";
  char p0[] = "_VW_PASTE0", p1[] = "_VW_PASTE1", p2[] = "_VW_PASTE2", p3[] = "_VW_PASTE3";
  char* names[] = {clipboard, utf8, compoundText, text, incr, p0, p1, p2, p3};
  constexpr std::size_t kNamed = 5;
  static_assert(std::size(names) == kNamed + kPasteProperties);
  Atom atoms[std::size(names)] = {};
  XInternAtoms(display, names, static_cast<int>(std::size(names)), False, atoms);
  r->clipboard = atoms[0];
  r->utf8 = atoms[1];
  r->compoundText = atoms[2];
  r->text = atoms[3];
  r->incr = atoms[4];
  std::copy(atoms + kNamed, atoms + std::size(names), r->properties);
  return r;
}

ClipboardReader* MakeClipboardReader(SDL_Window* anyWindow) {
  ClipboardReader* r = MakeClipboardReader(DisplayName(anyWindow));
  if (!r) return nullptr;
  const xcb_setup_t* setup = xcb_get_setup(static_cast<xcb_connection_t*>(XcbConnection(anyWindow)));
  r->sdlBase = setup->resource_id_base;
  r->sdlMask = setup->resource_id_mask;
  return r;
}

void FreeClipboardReader(ClipboardReader* reader, bool connectionOpen) {
  if (!reader) return;
  if (connectionOpen && !ConnectionLost()) CloseOwnConnection(reader->display);
  delete reader;
}

ClipboardAnswer ReadClipboard(ClipboardReader* reader, const ClipboardOwner* ours, int limitMs, std::string& text,
                              const std::atomic<bool>* giveUp) {
  text.clear();
  if (!reader) return ClipboardAnswer::Nothing;
  ClipboardReader& r = *reader;
  const Deadline start = std::chrono::steady_clock::now();
  const Deadline deadline = start + std::chrono::milliseconds(limitMs);
  // What an earlier paste gave up on (an answer or a piece that came late) is not this one's.
  while (XPending(r.display) > 0) {
    XEvent stale;
    XNextEvent(r.display, &stale);
  }
  const ::Window owner = XGetSelectionOwner(r.display, r.clipboard);
  if (owner == None) return ClipboardAnswer::Nothing;
  if (ours && owner == ours->window) return ClipboardAnswer::Ours;
  // SDL answers for its windows only from its event loop, which is the thread waiting here.
  if ((owner & ~r.sdlMask) == r.sdlBase) return ClipboardAnswer::Ours;
  // UTF-8 holds every character; compound text nearly every one, where Latin-1 holds few; TEXT, the
  // owner's choice, comes last, for owners that offer nothing else.
  for (const Atom target : {r.utf8, r.compoundText, static_cast<Atom>(XA_STRING), r.text}) {
    const Atom property = r.properties[r.nextProperty];
    r.nextProperty = (r.nextProperty + 1) % kPasteProperties;
    XDeleteProperty(r.display, r.window, property);
    ::Time time = CurrentTime;
    if (!ServerTime(r, property, deadline, giveUp, time)) return ClipboardAnswer::Nothing;
    XConvertSelection(r.display, r.clipboard, target, property, r.window, time);
    XEvent answer;
    const bool answered = NextEvent(r.display, deadline, giveUp, answer, [&](const XEvent& e) {
      // An owner is to name the request's time; one that names none is matched on the rest.
      const XSelectionEvent& s = e.xselection;
      return e.type == SelectionNotify && s.requestor == r.window && s.selection == r.clipboard && s.target == target &&
             (s.time == time || s.time == CurrentTime) && (s.property == property || s.property == None);
    });
    if (!answered) return ClipboardAnswer::Nothing;
    if (answer.xselection.property == None) continue;  // not in this form
    Atom type = None;
    int format = 0;
    std::string bytes;
    if (!TakeProperty(r.display, r.window, property, type, format, bytes)) continue;
    if (type == r.incr && !TakeInPieces(r, property, std::chrono::milliseconds(limitMs),
                                         start + std::chrono::milliseconds(kPiecesLimitTimes * limitMs), giveUp, type,
                                         bytes))
      return ClipboardAnswer::Nothing;
    if (type == r.utf8) {
      text = std::move(bytes);
      return ClipboardAnswer::Text;
    }
    if (type == XA_STRING) {
      text = FromLatin1(bytes);
      return ClipboardAnswer::Text;
    }
    if (type == r.compoundText && FromCompoundText(r.display, type, bytes, text)) return ClipboardAnswer::Text;
  }
  return ClipboardAnswer::Nothing;
}

namespace {

// The text as ICCCM's STRING and COMPOUND_TEXT carry it: of the control characters only tab and
// newline, and lines ending in a newline alone (a carriage return, with its newline or without,
// becomes one). As STRING (`latin1`) each character beyond ISO Latin-1 is spelt out as \uXXXX
// (\UXXXXXXXX beyond the 16-bit plane), as the desktop's text fields answer, so that nothing of
// the text goes without a trace.
std::string ForIcccmText(const std::string& utf8, bool latin1) {
  const std::u16string wide = platform::Utf8ToUtf16(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    if (c == '\r') {
      if (i + 1 < wide.size() && wide[i + 1] == '\n') ++i;
      c = '\n';
    } else if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0)) {
      continue;
    }
    if (!latin1) {
      platform::AppendUtf8(out, c);
    } else if (c <= 0xFF) {
      out.push_back(static_cast<char>(c));
    } else {
      char spelt[12];
      std::snprintf(spelt, sizeof spelt, c < 0x10000 ? "\\u%04x" : "\\U%08x", static_cast<unsigned>(c));
      out += spelt;
    }
  }
  return out;
}

// How many characters ForIcccmText keeps of the text at least, read off its bytes alone: the
// ASCII it keeps, and one for each byte that begins a character no less than U+00C0 or stands for
// one (U+FFFD) on its own.
std::size_t FewestIcccmCharacters(const std::string& utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0xC3 || (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' ||
        (b == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n')))
      ++count;
  }
  return count;
}

// The text as compound text, in the character sets the X library picks for the process's locale;
// nothing where it cannot be had whole (the X library knows no such locale, or has none of its
// locale files), or where it would be longer than `most` bytes at one byte a character: no answer
// could carry it, nor its UTF-8, and the X library would take its time over it for nothing.
std::optional<std::string> ToCompoundText(::Display* display, const std::string& utf8, std::size_t most) {
  if (!display || FewestIcccmCharacters(utf8) > most) return std::nullopt;
  std::string clean = ForIcccmText(utf8, false);
  char* list[] = {clean.data()};
  XTextProperty property{};
  const int result = Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property);
  std::optional<std::string> bytes;
  if (result == Success)
    bytes.emplace(property.value ? reinterpret_cast<const char*>(property.value) : "", property.value ? property.nitems : 0);
  if (property.value) XFree(property.value);
  return bytes;
}

// A copy as the owner holds it: its text, and that text as compound text where it could be made.
struct Copy {
  std::string utf8;
  std::optional<std::string> compound;
};

// One request carries the whole text; one too large for it is refused rather than cut (the
// connection would be closed for it).
std::size_t LargestAnswer(std::size_t largestRequest) {
  constexpr std::size_t kRequestHead = 32;
  return largestRequest > kRequestHead ? largestRequest - kRequestHead : 0;
}

// X's times run round every 49 days: `a` is at or after `b` when it is less than half of that on.
bool AtOrAfter(::Time a, ::Time b) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a - b)) >= 0; }

// Answers one request for the clipboard: the copy `held` (none while the owner holds nothing) in
// the form the requestor asked for, put on its window whole, or a refusal.
void AnswerRequest(const OwnerLink& o, const xcb_selection_request_event_t& request, const Copy* held,
                   xcb_timestamp_t since) {
  xcb_selection_notify_event_t answer{};
  answer.response_type = XCB_SELECTION_NOTIFY;
  answer.requestor = request.requestor;
  answer.selection = request.selection;
  answer.target = request.target;
  answer.property = XCB_NONE;
  answer.time = request.time;
  // A requestor of the oldest kind names no property: the target's name is then its property.
  const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
  // A request made before the owner took the clipboard was meant for the owner before it.
  if (held && request.selection == o.clipboard &&
      (request.time == XCB_CURRENT_TIME || AtOrAfter(request.time, since))) {
    if (request.target == o.targets) {
      const xcb_atom_t offered[] = {o.targets, o.utf8, o.plain, o.plainUtf8, o.text, o.compoundText, XCB_ATOM_STRING};
      xcb_change_property(o.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          static_cast<std::uint32_t>(std::size(offered)), offered);
      answer.property = property;
    } else {
      xcb_atom_t type = XCB_NONE;
      std::string converted;
      const std::string* bytes = nullptr;
      if (request.target == o.compoundText || request.target == o.text) {
        if (held->compound) {
          type = o.compoundText;
          bytes = &*held->compound;
        } else if (request.target == o.text) {
          type = o.utf8;
          bytes = &held->utf8;
        }
      } else if (request.target == XCB_ATOM_STRING) {
        converted = ForIcccmText(held->utf8, true);
        type = XCB_ATOM_STRING;
        bytes = &converted;
      } else if (request.target == o.utf8 || request.target == o.plain || request.target == o.plainUtf8) {
        type = o.utf8;
        bytes = &held->utf8;
      }
      if (bytes && bytes->size() <= LargestAnswer(o.largestRequest)) {
        xcb_change_property(o.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                            static_cast<std::uint32_t>(bytes->size()), bytes->data());
        answer.property = property;
      }
    }
  }
  xcb_send_event(o.connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&answer));
}

using Turns = ClipboardTurns<xcb_selection_request_event_t>;

// How many events the owner takes at most between two answers. It takes what has come before each
// answer, which costs it little (a request the same as one waiting is dropped as it is read): the
// server then never holds a backlog of events for it, behind which another window's request would
// wait, and XCB's queue holds no more than came during one answer.
constexpr int kEventsPerAnswer = 32768;

// What the owner holds and is taking on one link, on its thread alone.
struct Holding {
  Copy held, next;  // the copy the clipboard holds; the next, until the server's time for it comes
  bool holding = false, taking = false;
  std::uint64_t picked = 0;                  // the latest offer picked up
  xcb_timestamp_t since = XCB_CURRENT_TIME;  // when the owner took the clipboard
};

std::atomic<void (*)()> g_readHook{nullptr}, g_takingHook{nullptr};

void Take(ClipboardOwner& o, const OwnerLink& link, Holding& h, Turns& turns, const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST: {
      const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
      turns.Add(request);
      break;
    }
    case XCB_SELECTION_CLEAR:
      // Only the server's word: another client may send the owner a SelectionClear (its send-event
      // bit set) while the server still names the owner, which would then refuse every request. The
      // server's own is for the one selection the owner's window ever takes, the clipboard.
      if (event->response_type & 0x80) break;
      {
        // Another program took it: the text goes, and with it the memory it held.
        h.holding = false;
        h.held = {};
        std::lock_guard lock(o.mutex);
        o.holding = false;
      }
      break;
    case XCB_PROPERTY_NOTIFY: {
      const auto& p = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (!h.taking || p.window != link.window || p.atom != link.stamp || p.state != XCB_PROPERTY_NEW_VALUE) break;
      // The clipboard is taken at a time of the server's, as the ICCCM asks, not "now".
      h.taking = false;
      h.since = p.time;
      h.held = std::exchange(h.next, {});
      if (void (*hook)() = g_takingHook.load()) hook();
      xcb_set_selection_owner(link.connection, link.window, link.clipboard, h.since);
      xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
          link.connection, xcb_get_selection_owner(link.connection, link.clipboard), nullptr);
      h.holding = owner && owner->owner == link.window;
      std::free(owner);
      if (!h.holding) h.held = {};
      {
        std::lock_guard lock(o.mutex);
        o.taken = h.picked;
        o.holding = h.holding;
      }
      o.tookOffer.notify_all();
      break;
    }
    default:
      // Errors among them: a requestor gone before its answer was put on its window. They
      // concern that requestor alone.
      break;
  }
}

void WaitForWake(const ClipboardOwner& o) {
  pollfd wake{o.wake, POLLIN, 0};
  ::poll(&wake, 1, -1);
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(o.wake, &count, sizeof count);
}

// Answers on `link` until the owner is stopped (false) or the server closes the link (true).
// `picked` is the latest offer picked up, on this link or an earlier one.
bool Serve(ClipboardOwner& o, const OwnerLink& link, std::uint64_t& picked) {
  Holding h;
  h.picked = picked;
  Turns turns(link.clientMask);
  static const unsigned char kNoBytes[1] = {};
  const int fd = xcb_get_file_descriptor(link.connection);
  for (;;) {
    if (xcb_connection_has_error(link.connection)) break;
    if (void (*hook)() = g_readHook.load()) hook();
    for (int i = 0; i < kEventsPerAnswer; ++i) {
      xcb_generic_event_t* event = xcb_poll_for_event(link.connection);
      if (!event) break;
      Take(o, link, h, turns, event);
      std::free(event);
    }
    {
      std::lock_guard lock(o.mutex);
      if (o.ending) {
        picked = h.picked;
        return false;
      }
      if (o.offers != h.picked) {
        h.picked = o.offers;
        h.next = {std::exchange(o.offered, {}), std::exchange(o.offeredCompound, {})};
        // A change of no bytes to a property of the owner's comes back with the server's time.
        h.taking = true;
        xcb_change_property(link.connection, XCB_PROP_MODE_APPEND, link.window, link.stamp, XCB_ATOM_STRING, 8, 0,
                            kNoBytes);
      }
    }
    xcb_selection_request_event_t request;
    const bool answering = turns.Next(request);
    if (answering) AnswerRequest(link, request, h.holding ? &h.held : nullptr, h.since);
    xcb_flush(link.connection);
    // More may wait in turn: they are answered before the owner sleeps.
    if (answering) continue;
    // An event read meanwhile (while the owner waited for the server's word on its taking) lies
    // in XCB's queue, where the descriptor no longer tells of it: the reads above take it, unless
    // they stopped at their bound with more read than that.
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(link.connection)) {
      Take(o, link, h, turns, event);
      std::free(event);
      continue;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {o.wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN)) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(o.wake, &count, sizeof count);
    }
  }
  picked = h.picked;
  return true;
}

void ServeClipboard(ClipboardOwner& o) {
  NameThisThread("clipboard");
  std::uint64_t picked = 0;
  for (;;) {
    OwnerLink link;
    {
      // A lost link: the thread stays until the next copy brings it a new one or its owner stops
      // it. The program ends where it stands when its display is lost, without that join, and a
      // thread that had ended by then would be left unjoined.
      std::unique_lock lock(o.mutex);
      while (!o.ending && !o.fresh) {
        lock.unlock();
        WaitForWake(o);
        lock.lock();
      }
      if (o.ending) return;
      link = *std::exchange(o.fresh, std::nullopt);
    }
    const bool lost = Serve(o, link, picked);
    // Closes the socket and asks nothing more of the server: what it still has to say to the owner
    // (a flood's last requests, the errors of answers put on windows already gone) is never read.
    xcb_disconnect(link.connection);
    if (!lost) return;
    {
      std::lock_guard lock(o.mutex);
      o.lost = true;
      o.holding = false;
    }
    o.tookOffer.notify_all();
  }
}

void Wake(const ClipboardOwner& o) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(o.wake, &one, sizeof one);
}

// A link to the server `display` names: a connection, and an unseen window whose property changes
// it is told of (the server's time comes with them). Nothing where the server takes no connection.
std::optional<OwnerLink> MakeLink(const std::string& display) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
  const xcb_screen_t* screen = nullptr;
  if (!xcb_connection_has_error(connection)) {
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
      if (screenNumber-- == 0) screen = it.data;
  }
  if (!screen) {
    xcb_disconnect(connection);
    return std::nullopt;
  }
  OwnerLink link;
  link.connection = connection;
  xcb_atom_t* const atoms[] = {&link.clipboard, &link.targets, &link.utf8,      &link.compoundText,
                               &link.text,      &link.plain,   &link.plainUtf8, &link.stamp};
  const char* const names[] = {"CLIPBOARD", "TARGETS",    "UTF8_STRING", "COMPOUND_TEXT",
                               "TEXT",      "text/plain", "text/plain;charset=utf-8", "_VW_COPY_TIME"};
  static_assert(std::size(atoms) == std::size(names));
  xcb_intern_atom_cookie_t asked[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i)
    asked[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, asked[i], nullptr);
    if (reply) *atoms[i] = reply->atom;
    std::free(reply);
  }
  link.clientMask = xcb_get_setup(connection)->resource_id_mask;
  link.largestRequest = static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4;
  link.window = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, link.window, screen->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  xcb_flush(connection);
  return link;
}

}  // namespace

void SetClipboardOwnerReadHook(void (*hook)()) { g_readHook = hook; }
void SetClipboardOwnerTakingHook(void (*hook)()) { g_takingHook = hook; }

ClipboardOwner* MakeClipboardOwner(const std::string& name) {
  if (name.empty()) return nullptr;
  std::optional<OwnerLink> link = MakeLink(name);
  if (!link) return nullptr;
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    xcb_disconnect(link->connection);
    return nullptr;
  }
  auto* o = new ClipboardOwner;
  o->display = name;
  o->wake = wake;
  o->window = link->window;
  o->largestRequest = link->largestRequest;
  o->fresh = std::move(link);
  try {
    o->thread = std::thread([o] { ServeClipboard(*o); });
  } catch (...) {
    FreeClipboardOwner(o, true);
    return nullptr;
  }
  return o;
}

bool OfferClipboard(ClipboardOwner* owner, const std::string& utf8, void* xlibDisplay, int limitMs) {
  if (!owner) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // Made here, on the copying thread, once for all requests: the owner's connection is XCB's alone.
  const std::optional<std::string> compound =
      ToCompoundText(static_cast<::Display*>(xlibDisplay), utf8, LargestAnswer(owner->largestRequest));
  std::unique_lock lock(owner->mutex);
  for (bool renewed = false;; renewed = true) {
    owner->offered = utf8;
    owner->offeredCompound = compound;
    const std::uint64_t offer = ++owner->offers;
    Wake(*owner);
    if (owner->tookOffer.wait_until(lock, deadline, [&] { return owner->taken >= offer || owner->lost; }) &&
        owner->taken >= offer)
      return owner->holding;
    if (!owner->lost || renewed) return false;
    // The server closed the owner's link (another client killed it, or the server dropped the
    // client): the copy goes out on a new one. Made here, on the copying thread, as the first was:
    // the X authority library a connection reads keeps its file's name where a connection made on
    // another thread at the same time would change it.
    lock.unlock();
    std::optional<OwnerLink> link = MakeLink(owner->display);
    lock.lock();
    if (!link) {
      if (!std::exchange(owner->toldNoLink, true))
        std::fprintf(stderr, "%s: the X server takes no new connection for the clipboard; copies reach no other program\n",
                     program_invocation_short_name);
      return false;
    }
    owner->window = link->window;
    owner->largestRequest = link->largestRequest;
    owner->fresh = std::move(link);
    owner->lost = false;
  }
}

void FreeClipboardOwner(ClipboardOwner* owner, bool connectionOpen) {
  if (!owner) return;
  // Where the display's X connection was lost the process ends where it stands, the thread with it.
  if (!connectionOpen || ConnectionLost()) return;
  if (owner->thread.joinable()) {
    {
      std::lock_guard lock(owner->mutex);
      owner->ending = true;
    }
    Wake(*owner);
    owner->thread.join();
  }
  // A link the thread never took (it ended first, or was never begun).
  if (owner->fresh) xcb_disconnect(owner->fresh->connection);
  ::close(owner->wake);
  delete owner;
}

}  // namespace platform::x11

#else

namespace platform::x11 {
struct ClipboardReader {};
ClipboardReader* MakeClipboardReader(SDL_Window*) { return nullptr; }
ClipboardReader* MakeClipboardReader(const std::string&) { return nullptr; }
void FreeClipboardReader(ClipboardReader*, bool) {}
struct ClipboardOwner {};
ClipboardOwner* MakeClipboardOwner(const std::string&) { return nullptr; }
bool OfferClipboard(ClipboardOwner*, const std::string&, void*, int) { return false; }
void FreeClipboardOwner(ClipboardOwner*, bool) {}
void SetClipboardOwnerReadHook(void (*)()) {}
void SetClipboardOwnerTakingHook(void (*)()) {}
ClipboardAnswer ReadClipboard(ClipboardReader*, const ClipboardOwner*, int, std::string& text, const std::atomic<bool>*) {
  text.clear();
  return ClipboardAnswer::Nothing;
}
}  // namespace platform::x11

#endif
