#pragma once
// The bar library's tests on a real X server: the suite's server (Xvfb), started once per suite,
// with every test skipped where it cannot run; and the units the library runs on, started on the
// sdl backend of that server.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/X11.h"
#include "tests/ui/bars/BarTestUnits.h"

namespace bartest {

// Any fixture on the suite's server. A derived SetUp returns at once when IsSkipped().
template <class Base = ::testing::Test>
class RealWindowTest : public Base {
 public:
  static void SetUpTestSuite() { SkipReason() = testsupport::StartForRealWindows(Server()); }
  static void TearDownTestSuite() { Server().Stop(); }

 protected:
  void SetUp() override {
    if (!SkipReason().empty()) GTEST_SKIP() << "real-window tests skipped: " << SkipReason();
    Base::SetUp();
  }
  void TearDown() override {
    if (SkipReason().empty()) Base::TearDown();
  }
  // Empty while the server runs; otherwise why the tests cannot.
  static std::string& SkipReason() {
    static std::string reason;
    return reason;
  }

 private:
  static testsupport::XServer& Server() {
    static testsupport::XServer server;
    return server;
  }
};

// The bar library's units on the server, with sounds off; a form the test sets in `Form` is freed
// before they stop.
class BarRealWindowFixture : public RealWindowTest<> {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped()) return;
    StartBarTestUnits(platform::CreateSdlDisplay());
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
