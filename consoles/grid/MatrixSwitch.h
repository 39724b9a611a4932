#pragma once
// The matrix switch as the console sends it: the settings read from the grid console and its
// matrix configuration at the moment of sending, and a sink that puts the command engine's sends
// on the grid console's links and logs. The scenes, presets and browsing send through the same.
#include "matrix/MatrixEngine.h"
#include "matrix/MatrixSends.h"

// The console state a matrix command depends on, from the grid console, the matrix configuration
// and the run state as they stand now. Nothing is cached between calls.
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
