// Which window a click reaches on a real X server when another client restacked the program's
// windows behind its back (xdotool windowraise, as a pager or a script does, or a window manager
// that raises without focusing): the window the screen shows on top under the pointer.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "tests/support/RealForms.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/X11.h"

namespace {

using testsupport::PumpUntil;
using testsupport::Shell;

class RealStackingBase : public testsupport::RealForms {
 protected:
  struct Shown {
    TForm* form = nullptr;
    int clicks = 0;
  };

  // A form whose client area is one button, counting its clicks.
  void Open(Shown& shown, const char* caption, int left, int top) {
    shown.form = ShowForm(caption, 300, 200, [&](TForm* form) {
      auto* button = new TButton(form);
      button->SetParent(form);
      button->SetAlign(alClient);
      button->SetCaption(caption);
      button->OnClick = [&shown](TObject*) { ++shown.clicks; };
    });
    shown.form->SetBounds(left, top, 300, 200);
  }

  static unsigned long XWindowOf(TForm* form) {
    return testsupport::ClientWindowAt(form->Left(), form->Top(), form->Width(), form->Height());
  }

  Shown lower_, upper_;
};

class RealStacking : public testsupport::RealDesktopTest<RealStackingBase> {};

// Each form in turn is raised from outside while the program keeps it below the other, and a click
// where they overlap must reach it, not the one the program last stacked on top.
TEST_P(RealStacking, AClickWhereWindowsOverlapReachesTheOneAnotherClientRaised) {
  Open(lower_, "Lower form", 60, 60);
  Open(upper_, "Upper form", 220, 160);
  unsigned long lowerX = 0, upperX = 0;
  ASSERT_TRUE(PumpUntil([&] {
    lowerX = XWindowOf(lower_.form);
    upperX = XWindowOf(upper_.form);
    return lowerX && upperX && testsupport::StackedAbove(upperX, lowerX);
  })) << "the forms never stood where they were put, the newer on top";

  const int overlapX = 300, overlapY = 220;  // on both buttons
  struct Round {
    Shown* raised;
    Shown* other;
    unsigned long raisedX, otherX;
  } rounds[] = {{&lower_, &upper_, lowerX, upperX}, {&upper_, &lower_, upperX, lowerX}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.raised->form->Caption());
    // The program's order still has the other form on top: it clicked it last, or made it last.
    if (r.raised == &upper_) {
      win::BringWindowToTop(lower_.form->Handle());
      ASSERT_TRUE(PumpUntil([&] { return testsupport::StackedAbove(lowerX, upperX); }));
    }
    const int raisedBefore = r.raised->clicks, otherBefore = r.other->clicks;
    Shell("xdotool windowraise " + std::to_string(r.raisedX));
    ASSERT_TRUE(PumpUntil([&] { return testsupport::StackedAbove(r.raisedX, r.otherX); }))
        << "the server never raised the window";
    Shell("xdotool mousemove " + std::to_string(overlapX) + " " + std::to_string(overlapY) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return r.raised->clicks + r.other->clicks > raisedBefore + otherBefore; }))
        << "the click reached neither form";
    EXPECT_EQ(r.raised->clicks, raisedBefore + 1) << "the click missed the window shown on top";
    EXPECT_EQ(r.other->clicks, otherBefore) << "the click reached the window beneath";
    // What the click left on the screen is what the program has: the raised window stays on top.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(testsupport::StackedAbove(r.raisedX, r.otherX));
    EXPECT_EQ(win::GetAncestor(win::WindowFromPoint({overlapX, overlapY}), win::GA_ROOT), r.raised->form->Handle());
  }
}

INSTANTIATE_ON_BOTH_DESKTOPS(RealStacking);

}  // namespace
