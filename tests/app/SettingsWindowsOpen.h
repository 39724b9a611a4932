#pragma once
// Tests type link and matrix settings into the communication settings and the matrix
// configuration as the operator does, with both windows standing open: their controls are then the
// live settings that connect and the matrix routines read. A hidden window's controls are read by
// nothing; the consoles go by what is stored.
#include "console/CommSettings.h"
#include "console/Console.h"
#include "consoles/grid/MatrixConfig.h"

namespace apptest {

// Shows both windows beside the consoles rather than over them, so that clicks and keys meant for
// the console in front still reach it.
inline void StandSettingsWindowsOpen() {
  for (TCustomForm* window : {static_cast<TCustomForm*>(Form2), static_cast<TCustomForm*>(Form3)}) {
    if (!window->Visible()) window->Show();
    window->SetBounds(4000, 0, window->Width(), window->Height());
  }
  for (TConsoleKind kind : {ckGrid, ckSplicing, ckHybrid})
    if (TConsole* console = ConsoleOf(kind); console && console->Visible()) {
      console->SetFocus();
      break;
    }
}

}  // namespace apptest
