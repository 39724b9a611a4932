// Clicks made on a real X server while the window thread is held in blocking pauses (a burst of
// frames, each followed by its pause) are taken once it is free, in order, each where it was made:
// a caption or a size border pressed and released moves and sizes nothing, and the click after it
// presses the button that lay under it. xdotool clicks through the server from a thread of its own
// while the test's thread pauses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/StdCtrls.h"
#include "platform/system/Clock.h"
#include "platform/win/Focus.h"
#include "platform/win/Metrics.h"
#include "platform/win/Rects.h"
#include "tests/support/RealForms.h"
#include "tests/support/RealWindowSuite.h"

namespace {

using testsupport::At;
using testsupport::PumpUntil;

class RealInputWhileBusyBase : public testsupport::RealForms {
 protected:
  void SetUp() override {
    console_ = ShowForm("Busy console", 460, 320, [&](TForm* form) {
      applyOnConsole_ = AddButton(form, "Apply");
      pad_ = new TPanel(form);
      pad_->SetParent(form);
      pad_->SetBounds(220, 60, 160, 120);
      pad_->OnClick = [this](TObject*) { ++padClicks_; };
      pad_->OnDblClick = [this](TObject*) { ++padDoubleClicks_; };
    });
    parked_ = ShowForm("Parked window", 300, 220, [&](TForm* form) {
      form->SetBounds(600, 80, 300, 220);
      applyOnParked_ = AddButton(form, "Keep");
    });
  }

  TButton* AddButton(TForm* form, const char* caption) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(caption);
    button->SetBounds(40, 60, 120, 32);
    button->OnClick = [this, button](TObject*) { ++clicks_[button]; };
    return button;
  }

  static win::POINT Middle(TControl* c) {
    win::POINT p{c->Width() / 2, c->Height() / 2};
    win::ClientToScreen(static_cast<TWinControl*>(c)->Handle(), &p);
    return p;
  }

  // Holds the window thread as a burst of frames does, a blocking pause after each, while xdotool
  // sends `commands`, and for some frames more; then lets it take what came meanwhile.
  void BusyWhile(const std::string& commands) {
    std::atomic<bool> sent{false};
    std::thread input([&] {
      testsupport::Shell("xdotool " + commands);
      sent = true;
    });
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while ((!sent || ++frames < 15) && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) win::Sleep(20);
    input.join();
  }

  win::RECT ParkedRect() const {
    win::RECT r{};
    win::GetWindowRect(parked_->Handle(), &r);
    return r;
  }

  TForm* console_ = nullptr;
  TForm* parked_ = nullptr;
  TButton* applyOnConsole_ = nullptr;
  TButton* applyOnParked_ = nullptr;
  std::map<TButton*, int> clicks_;
  TPanel* pad_ = nullptr;
  int padClicks_ = 0, padDoubleClicks_ = 0;
};

using RealInputWhileBusy = testsupport::RealDesktopTest<RealInputWhileBusyBase>;

TEST_P(RealInputWhileBusy, ACaptionOrBorderClickedMovesNothingAndTheNextClickPressesItsButton) {
  const win::RECT parked = ParkedRect();
  const int frame = win::GetSystemMetrics(win::SM_CXFRAME);
  const int caption = win::GetSystemMetrics(win::SM_CYCAPTION);
  struct Case {
    const char* what;
    win::POINT pressed;
    TButton* then;
  } cases[] = {
      {"the caption, then the console's button", {parked.left + 120, parked.top + frame + caption / 2}, applyOnConsole_},
      {"the caption, then the window's own button", {parked.left + 120, parked.top + frame + caption / 2}, applyOnParked_},
      {"the right size border, then the console's button", {parked.right - 1 - frame / 2, parked.top + 110}, applyOnConsole_},
      {"the bottom size border, then the window's own button", {parked.left + 150, parked.bottom - 1 - frame / 2}, applyOnParked_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const win::POINT button = Middle(c.then);
    std::map<TButton*, int> expected = clicks_;
    ++expected[c.then];
    BusyWhile("mousemove " + At(c.pressed.x, c.pressed.y) + " click 1 sleep 0.4 mousemove " + At(button.x, button.y) +
              " click 1");
    EXPECT_TRUE(PumpUntil([&] { return clicks_ == expected; }))
        << "the console's button has " << clicks_[applyOnConsole_] << " clicks, the window's own "
        << clicks_[applyOnParked_];
    PumpUntil([] { return false; }, 300);
    const win::RECT now = ParkedRect();
    EXPECT_EQ(now, parked) << "the click on the frame moved or sized the window to (" << now.left << ", " << now.top
                           << ")-(" << now.right << ", " << now.bottom << ")";
    EXPECT_EQ(clicks_, expected);
  }
  testsupport::SaveScreenshot(testsupport::GrabScreen(),
                              std::string("real-input-while-busy-") + (Managed() ? "managed" : "bare") + ".png");
}

// Two clicks on one spot made 0.6 s apart while the window thread pauses are two clicks, not a
// double click, however close together they are taken; two made 0.1 s apart are one.
TEST_P(RealInputWhileBusy, TwoClicksMadeApartAreTwoClicksHoweverLateTheyAreTaken) {
  const win::POINT pad = Middle(pad_);
  struct Case {
    const char* what;
    const char* between;
    int doubleClicks;
  } cases[] = {
      {"0.6 s apart", " sleep 0.6", 0},
      {"0.1 s apart", " sleep 0.1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    padClicks_ = padDoubleClicks_ = 0;
    BusyWhile("mousemove " + At(pad.x, pad.y) + " click 1" + c.between + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return padClicks_ == 2; })) << padClicks_ << " clicks";
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(padClicks_, 2);
    EXPECT_EQ(padDoubleClicks_, c.doubleClicks);
    // The next case's first click is no double click with this one's last.
    BusyWhile("sleep 0.6");
  }
}

INSTANTIATE_ON_BOTH_DESKTOPS(RealInputWhileBusy);

}  // namespace
