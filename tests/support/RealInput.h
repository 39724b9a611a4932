#pragma once
// Mouse gestures through a real X server that hold whatever else the machine is doing. A drag
// runs its own loop inside the press's dispatch, so the gesture cannot be sent step by step from
// the test's thread; sent at once with fixed pauses, a busy machine lets the program read the
// release before it has handled the press. Here a thread of its own sends each step once the
// program has handled the one before, which the display the program runs on tells.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"

namespace testsupport {

// The display, watched: every look for input that finds none is counted, which is how a gesture
// knows the program has taken in and handled what it sent.
std::unique_ptr<platform::Display> WatchingInput(std::unique_ptr<platform::Display> display);

// One step: an xdotool command ("mousemove 10 20", "mousedown 1", "mouseup 1", "click 1"), then
// at least `restMs` before the next one, for what the program does after the pointer rests.
struct GestureStep {
  std::string command;
  int restMs = 50;
};

// Sends its steps in order from a thread of its own. Each goes out once the server has the step
// before (the pointer where it was sent, the button as pressed or released) and the program has
// since looked for input twice and found none (polled in vain, or waited), or has not looked at
// all for 1.5 s (a drag loop asking the server for the pointer), or after 20 s of waiting, so that
// a broken program fails the test's own checks instead of hanging it.
class Gesture {
 public:
  explicit Gesture(std::vector<GestureStep> steps);
  // Sends what is left at once, without waiting on the program, and returns when it is sent.
  ~Gesture();
  Gesture(const Gesture&) = delete;
  Gesture& operator=(const Gesture&) = delete;
  bool Finished() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

// "X Y" for the commands.
inline std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace testsupport
