#pragma once
// The class library on the sdl backend of a real X server: forms shown there, with the input the
// server sends watched for the gestures, and the server's pixels read back per control.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/display/Display.h"
#include "platform/win/Focus.h"
#include "tests/support/RealInput.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/ScreenPixels.h"

namespace testsupport {

// The title of the X window that has the input focus, or empty when none of any client has it.
inline std::string FocusedWindowTitle() {
  std::string title = Shell("xdotool getwindowfocus getwindowname");
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

class RealForms : public ::testing::Test {
 protected:
  // A form shown at (40, 40) and holding the X input focus.
  TForm* ShowForm(const char* caption, int width, int height, const std::function<void(TForm*)>& fill) {
    if (!started_) {
      platform::InstallDisplay(WatchingInput(platform::CreateSdlDisplay()));
      InitializeForms();
      Application->Initialize();
      started_ = true;
      Started();
    }
    auto* form = new TForm(Application, 0);
    form->SetCaption(caption);
    form->SetBounds(40, 40, width, height);
    fill(form);
    form->Show();
    EXPECT_TRUE(PumpUntil([&] { return win::GetForegroundWindow() == form->Handle(); }));
    EXPECT_TRUE(PumpUntil([&] { return FocusedWindowTitle() == caption; }))
        << "the X server gives the form no keyboard at all";
    return form;
  }
  // What a fixture starts once the class library runs, and ends before it goes.
  virtual void Started() {}
  virtual void Ending() {}
  void TearDown() override {
    if (!started_) return;
    Ending();
    FinalizeForms();
    platform::ResetDisplay();
  }

 private:
  bool started_ = false;
};

// Focus frames and accelerator underlines as the server shows them on one form.
class RealCueForms : public RealForms {
 protected:
  // The control's pixels as the server shows them.
  std::vector<std::uint32_t> Shown(const Screenshot& shot, TControl* c) const {
    win::POINT o{c->Left(), c->Top()};
    win::ClientToScreen(form_->Handle(), &o);
    std::vector<std::uint32_t> pixels;
    for (int y = o.y; y < o.y + c->Height(); ++y)
      for (int x = o.x; x < o.x + c->Width(); ++x) pixels.push_back(shot.At(x, y));
    return pixels;
  }
  // How many of the control's pixels two screens show apart.
  int Differences(const Screenshot& a, const Screenshot& b, TControl* c) const {
    const std::vector<std::uint32_t> pa = Shown(a, c), pb = Shown(b, c);
    int n = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) n += pa[i] != pb[i];
    return n;
  }
  // The screen once the program has nothing left to paint and the server shows what the form holds.
  Screenshot Settled() {
    PumpUntil([] { return false; }, 300);
    Screenshot shot;
    EXPECT_TRUE(PumpUntil([&] {
      shot = GrabScreen();
      return ScreenDifferences(form_->Handle(), shot) == 0;
    })) << "the server does not show what the form holds";
    return shot;
  }
  // UIS_SET hides the cues named, UIS_CLEAR shows them, as the keyboard would.
  void ChangeCues(win::WORD Action, win::WORD Cues) {
    win::SendMessage(form_->Handle(), win::WM_CHANGEUISTATE, win::MAKEWPARAM(Action, Cues), 0);
  }
  void HideCues() { ChangeCues(win::UIS_SET, win::UISF_HIDEFOCUS | win::UISF_HIDEACCEL); }
  void Press(const char* key) {
    Gesture press({{std::string("key ") + key}});
    PumpUntil([&] { return press.Finished(); });
  }
  win::LRESULT CueState() const { return win::SendMessage(form_->Handle(), win::WM_QUERYUISTATE, 0, 0); }

  TForm* form_ = nullptr;
};

}  // namespace testsupport
