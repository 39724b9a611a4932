#pragma once
// The matrix switch as the console sends it: the settings read from the windows at the moment of
// sending, a sink that puts the sends on the grid console's links and logs, and the program's one
// blocking pause. The scenes, presets and browsing send through the same three.
#include <cstdint>

#include "matrix/MatrixSends.h"

// Pauses come from stored and typed values. One far beyond any wait between two commands (a typo,
// a damaged file) would lock the program for days: it is refused instead.
inline constexpr std::int64_t kLongestPauseMs = 600'000;

// `ms` when it is a pause that may be slept; else raises EConvertError saying so.
std::int64_t CheckedPause(std::int64_t ms);

// Blocks the UI thread for `ms` milliseconds of the platform clock; a negative count is no pause,
// one beyond kLongestPauseMs is refused (CheckedPause) before anything is slept. The program being
// asked to end ends the pause. A pause typed in a box is converted with StrToInt first, so a bad
// entry raises its message.
void BlockingPause(std::int64_t ms);

// The console state a matrix command depends on, from the grid console, the matrix configuration
// and the boot window as they stand now. Nothing is cached between calls.
MatrixSettings ReadMatrixSettings();

// Plays matrix sends on the grid console's links: video-matrix and RGB-matrix writes through its
// writers, screen-port writes straight to its screen port whatever the link mode, pauses through
// BlockingPause, log lines to the grid console's log and, when asked, the hybrid console's.
class ConsoleMatrixSink final : public MatrixSink {
 public:
  void Write(MatrixLink link, const unsigned char* data, std::size_t length) override;
  void Pause(int ms) override;
  void Log(unsigned boxes, const String& line) override;
};

// Routes `input` (from 1) to the output `outputIndex` (from 0) with the make configured for the
// grid console's current signal type. A conversion error raises after the sends before it.
void BuildMatrixSwitch(int outputIndex, int input);
