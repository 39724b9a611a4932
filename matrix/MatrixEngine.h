#pragma once
// The program's one blocking pause, which every command sequence with waits between its sends
// goes through.
#include <cstdint>

#include "matrix/MatrixSends.h"

// Pauses come from stored and typed values. One far beyond any wait between two commands (a typo,
// a damaged file) would lock the program for days: it is refused instead.
inline constexpr std::int64_t kLongestPauseMs = 600'000;

// Which language a refused pause speaks: 1 English, else Chinese. The console layer points it at
// the console in front; until then the refusal is in Chinese.
using TPauseLanguageSource = int (*)();
void SetPauseLanguageSource(TPauseLanguageSource Source);

// `ms` when it is a pause that may be slept; else raises EConvertError saying so.
std::int64_t CheckedPause(std::int64_t ms);

// Blocks the UI thread for `ms` milliseconds of the platform clock; a negative count is no pause,
// one beyond kLongestPauseMs is refused (CheckedPause) before anything is slept. The program being
// asked to end ends the pause. A pause typed in a box is converted with StrToInt first, so a bad
// entry raises its message.
void BlockingPause(std::int64_t ms);
