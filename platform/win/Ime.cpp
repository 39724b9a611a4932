// The input method's side of the window system: the thread's input context, which holds what the
// desktop's input method composes, and the caret's place, which the input method is told so that
// its candidates open beside it.
#include "platform/win/Ime.h"

#include <algorithm>

#include "platform/display/Display.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/WindowManager.h"

namespace platform::wm {

using namespace win;

namespace {

struct InputContext {
  Composition composition;
  // The caret the input method follows, in its window's client coordinates.
  HWND caretWindow = nullptr;
  RECT caret{};
  // What the candidates keep off besides, in that window's client coordinates.
  HWND excludedIn = nullptr;
  RECT excluded{};
  // What the display was told last, on which display: the same place is not told twice.
  std::uint64_t toldDisplay = 0;
  SurfaceId toldSurface = 0;
  platform::ScreenRect told;
  // Whether keys go to the input method, as the display was told last, on which display.
  std::uint64_t toldInputDisplay = 0;
  bool toldInput = true;
};

thread_local InputContext g_context;

// The caret's place in its top-level window's surface, told to the display when it changed.
void TellCaret() {
  InputContext& c = g_context;
  Window* w = Find(c.caretWindow);
  Window* top = w ? TopLevelOf(w) : nullptr;
  if (!top || !top->store || !top->store->surface || !platform::HasDisplay()) return;
  const POINT origin = ClientOriginOnScreen(*w);
  const int dx = origin.x - top->rect.left, dy = origin.y - top->rect.top;
  // The caret's column, as tall as what the candidates keep off.
  int upper = c.caret.top, lower = c.caret.bottom;
  if (c.excludedIn == c.caretWindow && c.excluded.bottom > c.excluded.top) {
    upper = std::min<int>(upper, c.excluded.top);
    lower = std::max<int>(lower, c.excluded.bottom);
  }
  const platform::ScreenRect place{c.caret.left + dx, upper + dy, c.caret.right + dx, lower + dy};
  const std::uint64_t display = platform::DisplayGeneration();
  if (display == c.toldDisplay && top->store->surface == c.toldSurface && place == c.told) return;
  c.toldDisplay = display;
  c.toldSurface = top->store->surface;
  c.told = place;
  platform::CurrentDisplay().SetTextInputArea(c.toldSurface, place);
}

}  // namespace

Composition& ThreadComposition() { return g_context.composition; }

void FollowCaret(HWND hwnd, const RECT& caretInClient) {
  g_context.caretWindow = hwnd;
  g_context.caret = caretInClient;
  TellCaret();
}

void KeepCandidatesOff(HWND caretWindow, HWND box) {
  CANDIDATEFORM form;
  form.dwStyle = CFS_EXCLUDE;
  GetWindowRect(box, &form.rcArea);
  MapWindowPoints(nullptr, caretWindow, reinterpret_cast<POINT*>(&form.rcArea), 2);
  if (HIMC context = ImmGetContext(caretWindow)) {
    ImmSetCandidateWindow(context, &form);
    ImmReleaseContext(caretWindow, context);
  }
}

bool HasInputContext(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->threadId == GetCurrentThreadId() && !w->noInputContext;
}

void FocusInputContext() {
  if (!platform::HasDisplay()) return;
  InputContext& c = g_context;
  // With no focus, keys go to the active window, which takes the input method as any window does.
  const HWND focus = GetFocus();
  const bool enabled = !focus || HasInputContext(focus);
  const std::uint64_t display = platform::DisplayGeneration();
  if (display == c.toldInputDisplay && enabled == c.toldInput) return;
  c.toldInputDisplay = display;
  c.toldInput = enabled;
  platform::CurrentDisplay().SetTextInputEnabled(enabled);
}

void CaretWindowMoved(HWND hwnd) {
  HWND caret = g_context.caretWindow;
  if (!caret || (caret != hwnd && !IsChild(hwnd, caret))) return;
  TellCaret();
}

}  // namespace platform::wm

namespace win {

using namespace platform::wm;

namespace {
// One input context per thread; its handle names no table slot.
HIMC ThreadContext() { return reinterpret_cast<HIMC>(static_cast<UINT_PTR>(1)); }
}  // namespace

HIMC ImmGetContext(HWND hwnd) { return HasInputContext(hwnd) ? ThreadContext() : nullptr; }

HIMC ImmAssociateContext(HWND hwnd, HIMC context) {
  Window* w = Find(hwnd);
  if (!w || w->threadId != GetCurrentThreadId() || (context && context != ThreadContext())) return nullptr;
  const HIMC had = w->noInputContext ? nullptr : ThreadContext();
  w->noInputContext = !context;
  // A composition standing in the window ends with its context: nothing composed stays shown where
  // no input method is.
  Composition& composition = ThreadComposition();
  if (!context && composition.window == hwnd) {
    composition.window = nullptr;
    SendMessage(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
  }
  if (GetFocus() == hwnd) FocusInputContext();
  return had;
}

BOOL ImmReleaseContext(HWND, HIMC context) { return context == ThreadContext(); }

LONG ImmGetCompositionString(HIMC context, DWORD index, LPVOID buffer, DWORD bytes) {
  if (context != ThreadContext()) return -1;
  const Composition& c = ThreadComposition();
  if (index == GCS_CURSORPOS) return c.caret;
  if (index != GCS_COMPSTR) return -1;
  const std::string& text = c.text;
  if (!buffer || bytes == 0) return static_cast<LONG>(text.size());
  std::size_t n = std::min<std::size_t>(bytes, text.size());
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::copy_n(text.data(), n, static_cast<char*>(buffer));
  return static_cast<LONG>(n);
}

BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form) {
  if (context != ThreadContext() || !form || form->dwStyle != CFS_EXCLUDE) return FALSE;
  g_context.excludedIn = g_context.caretWindow;
  g_context.excluded = form->rcArea;
  TellCaret();
  return TRUE;
}

}  // namespace win
