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
  static XServer& Server() {
    static XServer server;
    return server;
  }
};

// Users' desktops have a window manager, which puts the program's windows into frames of its own,
// stacks and focuses them by its own rules, and answers requests instead of the server: the
// real-display level runs its tests both on the bare server and under one (openbox). Some desktops
// composite as well, and show a window's opacity only then: what depends on it runs a third time,
// under openbox with a compositing manager (xcompmgr).
enum class Desktop { Bare, Managed, Composited };

inline std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
  switch (info.param) {
    case Desktop::Managed: return "UnderAWindowManager";
    case Desktop::Composited: return "UnderACompositingManager";
    default: return "WithoutAWindowManager";
  }
}

// A fixture on the suite's server in the desktop its row names. The manager is started (or ended)
// before the base fixture opens its display.
template <class Base = ::testing::Test>
class RealDesktopTest : public RealWindowTest<Base>, public ::testing::WithParamInterface<Desktop> {
 protected:
  using Suite = RealWindowTest<Base>;

  void SetUp() override {
    if (Suite::SkipReason().empty()) {
      if (GetParam() != Desktop::Composited) Suite::Server().StopCompositor();
      if (GetParam() != Desktop::Bare) {
        noManager_ = Suite::Server().StartWindowManager();
        if (!noManager_.empty()) GTEST_SKIP() << "window-manager tests skipped: " << noManager_;
      } else {
        Suite::Server().StopWindowManager();
      }
      if (GetParam() == Desktop::Composited) {
        noManager_ = Suite::Server().StartCompositor();
        if (!noManager_.empty()) GTEST_SKIP() << "compositing-manager tests skipped: " << noManager_;
      }
    }
    Suite::SetUp();
  }
  void TearDown() override {
    if (noManager_.empty()) Suite::TearDown();
  }
  bool Managed() const { return GetParam() == Desktop::Managed; }

 private:
  std::string noManager_;
};

}  // namespace testsupport

// Both rows of a real-display fixture: INSTANTIATE_ON_BOTH_DESKTOPS(Fixture). On a display that
// VW_TEST_DISPLAY names and a manager already runs on, both rows run under that manager.
#define INSTANTIATE_ON_BOTH_DESKTOPS(Fixture)                                                                      \
  INSTANTIATE_TEST_SUITE_P(Desktops, Fixture,                                                                      \
                           ::testing::Values(::testsupport::Desktop::Bare, ::testsupport::Desktop::Managed), \
                           ::testsupport::DesktopName)

// Both rows and the compositing one, for what shows through a window's opacity:
// INSTANTIATE_WITH_AND_WITHOUT_A_COMPOSITOR(Fixture). A compositing manager that already runs on a
// display VW_TEST_DISPLAY names stays for every row.
#define INSTANTIATE_WITH_AND_WITHOUT_A_COMPOSITOR(Fixture)                                                       \
  INSTANTIATE_TEST_SUITE_P(Desktops, Fixture,                                                                    \
                           ::testing::Values(::testsupport::Desktop::Bare, ::testsupport::Desktop::Managed,    \
                                             ::testsupport::Desktop::Composited),                              \
                           ::testsupport::DesktopName)
