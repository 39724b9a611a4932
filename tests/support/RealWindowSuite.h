#pragma once
// Any fixture on the suite's X server (Xvfb), started once per suite, with every test skipped
// where it cannot run. A derived SetUp returns at once when IsSkipped().
#include <gtest/gtest.h>

#include <string>

#include "tests/support/X11.h"

namespace testsupport {

template <class Base = ::testing::Test>
class RealWindowTest : public Base {
 public:
  static void SetUpTestSuite() { SkipReason() = StartForRealWindows(Server()); }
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
  static XServer& Server() {
    static XServer server;
    return server;
  }
};

}  // namespace testsupport
