#pragma once
// The bar library's tests on a real X server: the suite's server (Xvfb), started once per suite,
// with every test skipped where it cannot run; and the units the library runs on, started on the
// sdl backend of that server.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "tests/support/RealInput.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"
#include "tests/ui/bars/BarTestUnits.h"

namespace bartest {

// Any fixture on the suite's server.
template <class Base = ::testing::Test>
using RealWindowTest = testsupport::RealWindowTest<Base>;

// The bar library's units on the server, with sounds off; a form the test sets in `Form` is freed
// before they stop.
class BarRealWindowFixture : public RealWindowTest<> {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped()) return;
    StartBarTestUnits(testsupport::WatchingInput(platform::CreateSdlDisplay()));
    PlaySounds = false;
    FStarted = true;
  }
  void TearDown() override {
    if (!FStarted) return;
    TObject::Free(Form);
    Form = nullptr;
    StopBarTestUnits();
    PlaySounds = true;
  }

  TForm* Form = nullptr;

 private:
  bool FStarted = false;
};

}  // namespace bartest
