#pragma once
// For real-window tests of class-library forms: the application's messages pumped on the real
// clock until a condition holds, and screenshots kept among the artifacts.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "tests/support/Artifacts.h"
#include "tests/support/RealInput.h"
#include "tests/support/X11.h"

namespace testsupport {

// False when the condition still does not hold after `ms` milliseconds.
inline bool PumpUntil(const std::function<bool()>& done, int ms = kRealWaitMs, int waitMs = 10) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    Application->ProcessMessages();
    if (done()) return true;
    platform::CurrentDisplay().Wait(waitMs);
  }
  return false;
}

// Sends the xdotool commands one by one, each once the program has taken what the one before
// brought (its messages run by `pump` meanwhile), and waits until it has taken what the last
// brought; false when it has not within the real-window wait.
inline bool Operate(std::initializer_list<std::string> commands, const std::function<void()>& pump) {
  std::vector<GestureStep> steps;
  for (const std::string& command : commands) steps.push_back({command, 0});
  Gesture gesture(std::move(steps));
  return PumpUntil([&] {
    pump();
    return gesture.Finished();
  });
}

inline void SaveScreenshot(const Screenshot& shot, const std::string& name) {
  if (!shot.pixels.empty())
    platform::WritePng(ArtifactPath(name), shot.pixels.data(), shot.width, shot.height, shot.width);
}

}  // namespace testsupport
