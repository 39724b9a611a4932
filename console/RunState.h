#pragma once
// The program-wide run-time state every console and dialog reads: which console is in front, the
// software type started with, and the engineering, link and login flags. The boot window holds it
// (it derives from this class), so the program has exactly one, alive from start to end.
#include <cstdint>

// Which console is active; the shared senders pick the wall selection by it.
using TConsoleKind = std::int32_t;
inline constexpr TConsoleKind ckNone = 0;
inline constexpr TConsoleKind ckGrid = 1;
inline constexpr TConsoleKind ckSplicing = 2;
inline constexpr TConsoleKind ckHybrid = 3;
// The three consoles' kinds, in the order the shared routines reach them.
inline constexpr TConsoleKind kConsoleKinds[] = {ckGrid, ckSplicing, ckHybrid};

class TRunState {
 public:
  TRunState();
  virtual ~TRunState();
  TRunState(const TRunState&) = delete;
  TRunState& operator=(const TRunState&) = delete;

  // All 0 at start.
  TConsoleKind ConsoleKind = ckNone;
  std::int32_t SoftwareType = 0;  // cfg.ini [config] softwareType as read at start
  std::uint8_t DebugMode = 0;     // engineering mode: frame log on, test pages shown
  std::uint8_t LinkOpen = 0;
  std::uint8_t AdminLoggedIn = 0;
  std::uint8_t EngineerLoggedIn = 0;
  std::uint8_t FactoryLoggedIn = 0;

  // A console came to the front: the chooser that may have opened it steps back.
  virtual void ConsoleShown() {}
  // A console closed: the program ends with it.
  virtual void ConsoleClosed() {}
};

// The program's run state; null before the boot window is made and after it is gone.
extern TRunState* RunState;
