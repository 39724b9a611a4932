#pragma once
// The grid console shown on a real display, its timer still, and over it the scene rename holding
// the keyboard: where the tests that press keys on the server type.
#include <gtest/gtest.h>

#include <functional>

#include "app/BootWindow.h"
#include "console/SceneRename.h"
#include "consoles/grid/GridConsole.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"
#include "tests/support/RealWindowPump.h"

namespace gridtest {

// `pump` runs what is ready; call with ASSERT_NO_FATAL_FAILURE.
inline void ShowTheRenameOverTheConsole(const std::function<void()>& pump) {
  Form18->tmr1->SetEnabled(false);
  Form1->Show();
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    pump();
    return win::GetForegroundWindow() == Form1->Handle();
  })) << "the console does not hold the keyboard";
  Form9->Open(Form1->ComboBox3, "更改名称");
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    pump();
    return win::GetForegroundWindow() == Form9->Handle();
  })) << "the rename does not hold the keyboard";
}

}  // namespace gridtest
