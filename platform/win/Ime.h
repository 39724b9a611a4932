#pragma once
// The input method as a window sees it: the thread's input context and what is being composed in
// it. The desktop's input method composes; the window the composition messages go to
// (WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION) reads the text from here
// and shows it at its caret. The committed text arrives as typed characters (WM_CHAR). The input
// method opens its candidates at the thread's caret, which it follows wherever the caret and its
// window go, below it or above it where there is no room.
#include "platform/system/Types.h"
#include "platform/win/Window.h"

namespace win {

struct HIMC__;
using HIMC = HIMC__*;

// What WM_IME_COMPOSITION's lParam says changed, and what ImmGetCompositionString reads.
constexpr DWORD GCS_COMPSTR = 0x0008;    // the text being composed
constexpr DWORD GCS_CURSORPOS = 0x0080;  // the input method's caret within it

// Where the input method opens its candidates: CFS_EXCLUDE keeps them off rcArea, in the client
// coordinates of the window that has the caret (a box of one line keeps them off the whole box),
// for as long as the caret is in that window.
constexpr DWORD CFS_EXCLUDE = 0x0080;
struct CANDIDATEFORM {
  DWORD dwIndex = 0;
  DWORD dwStyle = 0;
  POINT ptCurrentPos{};
  RECT rcArea{};
};

// The thread's input context; null for a window that is not the calling thread's, or has none.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Gives the window the thread's input context, or takes it away (null): a window without one has
// no input method, nothing composed in it and no key of its given to the input method. Returns the
// context it had.
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
// GCS_COMPSTR: the text in UTF-8, its length in bytes (copied into `buffer` as far as `bytes`
// reach, never cut inside a character); GCS_CURSORPOS: the characters before the caret, and
// nothing copied. -1 for anything else.
LONG ImmGetCompositionString(HIMC context, DWORD index, LPVOID buffer, DWORD bytes);
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);

}  // namespace win
