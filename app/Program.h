#pragma once
// The program's windows: every one is created once, at start, in a fixed order, and kept until
// the program ends; each class has one global instance through which the others reach it.
#include <functional>
#include <span>

#include "app/LibraryUnits.h"
#include "platform/classes/Forms.h"

// The program's title on the desktop.
inline constexpr const char* kProgramTitle = "Normal Large-Screen Control System";

// Creates the program's windows in the order of their list (VW_PROGRAM_WINDOWS in
// tools/CMakeLists.txt). The boot window comes first and is the main form; the grid console comes
// next to last, so its creation handler finds every window but the channel naming dialog. Created
// (for tests and measurements) is called with each window once its creation handler has run, before
// the next window is created. A window that cannot be made raises what stopped it, its message
// beginning with the window's form ("the window of console/VersionWindow.form cannot be made: ").
void CreateProgramWindows(const std::function<void(TCustomForm*)>& Created = {});

// The class of each window CreateProgramWindows creates, in its order.
std::span<const char* const> ProgramWindowClasses();
