// Another program takes the keyboard, or the keyboard and the mouse, while the operator holds a
// button on the grid console, on a real X server under a window manager: a screen locker (i3lock,
// ended by its pid as an unlock ends it, letting go of its grabs), or a grab of the test's own
// made the same way, or the keyboard alone (a hot key's tool). What the operator dragged before it
// stands, or what the release the program got made; a button held is not clicked; the mouse moved
// afterwards with no button held drags nothing; and one press of 拼接 sends that splice.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/BootWindow.h"
#include "app/Program.h"
#include "console/CommSettings.h"
#include "consoles/grid/GridConsole.h"
#include "platform/display/Display.h"
#include "platform/system/Registry.h"
#include "platform/win/Focus.h"
#include "platform/win/Window.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ComPorts.h"
#include "tests/support/RealInput.h"
#include "tests/support/RealWindowPump.h"
#include "tests/support/RealWindowSuite.h"
#include "tests/support/SerialPeer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = testsupport::SerialPeer::Bytes;
using testsupport::At;

enum class Grabber { None, ScreenLocker, OwnLock, KeyboardOnly };

struct Case {
  const char* what;
  Grabber grabber;
};

// The other program's grab, from its start until it lets go.
class OtherProgramsGrab {
 public:
  explicit OtherProgramsGrab(Grabber kind) : kind_(kind) {
    if (kind == Grabber::ScreenLocker) {
      std::vector<std::string> env;
      for (char** e = environ; *e; ++e) env.emplace_back(*e);
      locker_ = std::make_unique<testsupport::Process>(std::vector<std::string>{"/usr/bin/env", "i3lock", "-n"}, env);
    } else if (kind != Grabber::None) {
      grab_ = std::make_unique<testsupport::ScreenGrab>(kind == Grabber::OwnLock);
    }
  }
  bool Started() const {
    return kind_ == Grabber::None || (locker_ && locker_->Started()) || (grab_ && grab_->Running());
  }
  // Whether it holds what it takes: the locker has the input focus (it takes the pointer from the
  // program once the program lets go of it, which it does as it loses the keyboard).
  bool Holds() {
    switch (kind_) {
      case Grabber::ScreenLocker: return testsupport::FocusedWindowTitle() == "i3lock";
      case Grabber::OwnLock: return grab_->TakesPointer();
      default: return true;
    }
  }
  void End() {
    if (locker_) {
      locker_->Signal(SIGTERM);
      EXPECT_TRUE(locker_->WaitEnd(testsupport::kRealWaitMs)) << "i3lock does not end";
    }
    grab_.reset();
  }

 private:
  Grabber kind_;
  std::unique_ptr<testsupport::Process> locker_;
  std::unique_ptr<testsupport::ScreenGrab> grab_;
};

class GrabRealDisplay : public testsupport::RealDesktopTest<apptest::AppTest> {
 protected:
  void SetUp() override {
    RealDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::copy_file(VW_SKIN_LIST, folder + "/AllSkins.skinres", fs::copy_options::overwrite_existing);
    testsupport::ServeAsComPorts({&screens, 1}, folder);  // COM1
    if (HasFatalFailure()) return;
    CreateProgramWindows();
    Pump();
    Form18->tmr1->SetEnabled(false);
    Form18->ConsoleKind = ckGrid;
    Form1->Show();
    grid = Form1->stringgrid1;
    win::RECT r{};
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      Pump();
      win::GetWindowRect(Form1->Handle(), &r);
      return testsupport::ClientWindowAt(r.left, r.top, r.right - r.left, r.bottom - r.top) != 0 &&
             win::GetForegroundWindow() == Form1->Handle();
    })) << "the console is not on the server where the window system holds it";
    Form2->ComboBox1->SetText("COM1");
    Form1->BitBtn1->Click();
    ASSERT_EQ(Form18->LinkOpen, 1);
  }
  void TearDown() override {
    RealDesktopTest::TearDown();
    platform::SetSerialDeviceRoots("", "");
  }
  std::unique_ptr<platform::Display> MakeDisplay() override {
    return testsupport::WatchingInput(platform::CreateSdlDisplay());
  }

  std::string Cell(int column, int row) const {
    const win::RECT r = grid->CellRect(column, row);
    const win::POINT p = grid->ClientToScreen(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return At(p.x, p.y);
  }
  std::string Splice() const {
    const win::POINT p = Form1->BitBtn8->ClientToScreen(win::POINT{Form1->BitBtn8->Width() / 2, Form1->BitBtn8->Height() / 2});
    return At(p.x, p.y);
  }
  // Sends the xdotool commands one by one, each once the server has the one before and the program
  // has taken what it brought, and waits until the program has taken what the last brought.
  void Operate(std::initializer_list<std::string> commands) {
    EXPECT_TRUE(testsupport::Operate(commands, [this] { Pump(); }));
  }
  // Until the program has taken what the desktop sent it meanwhile.
  void Settle() { Operate({"sleep 0"}); }
  // The grab comes while the button is held, the pointer goes to cell 3,3 and the button comes up
  // there, and the grab ends.
  void GrabWhileHeld(Grabber grabber) {
    OtherProgramsGrab grab(grabber);
    ASSERT_TRUE(grab.Started()) << "the other program could not take the keyboard";
    EXPECT_TRUE(testsupport::PumpUntil([&] {
      Pump();
      return grab.Holds();
    })) << "the other program never got what it grabs";
    Settle();
    Operate({"mousemove " + Cell(3, 3), "mouseup 1"});
    grab.End();
    Settle();
  }
  static Bytes SpliceOf(const TGridRect& r) {
    return {0xC6, static_cast<std::uint8_t>(r.Left << 4 | r.Top), static_cast<std::uint8_t>(r.Right << 4 | r.Bottom),
            0x20, 0x00, 0xBB};
  }

  testsupport::SerialPeer screens;
  TStringGrid* grid = nullptr;
};

constexpr Case kCases[] = {
    {"no grab", Grabber::None},
    {"a screen locker (i3lock -n)", Grabber::ScreenLocker},
    {"the keyboard and the mouse taken by another client", Grabber::OwnLock},
    {"the keyboard alone taken by another client", Grabber::KeyboardOnly},
};

TEST_P(GrabRealDisplay, AGrabDuringADragEndsItWithWhatItHadAndAButtonHeldIsNotClicked) {
  const bool locker = testsupport::OnPath("i3lock");
  for (const Case& c : kCases) {
    if (c.grabber == Grabber::ScreenLocker && !locker) {
      std::printf("skipped %s: i3lock is not installed\n", c.what);
      continue;
    }
    SCOPED_TRACE(c.what);
    // A drag over the wall from 1,1 to 2,2, the grab coming while the button is held.
    Operate({"mousemove " + Cell(1, 1), "mousedown 1", "mousemove " + Cell(1, 2), "mousemove " + Cell(2, 2)});
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2})) << "the drag before the grab";
    GrabWhileHeld(c.grabber);
    // Afterwards the mouse moves with no button held.
    Operate({"mousemove " + Cell(3, 1), "mousemove " + Cell(1, 3)});
    const TGridRect made = grid->Selection();
    // The selection made: where the release reached the program, the cell it came up over, even
    // with another program's window over the console there; otherwise the drag as it stood.
    const bool released = c.grabber == Grabber::None || c.grabber == Grabber::KeyboardOnly;
    if (released)
      EXPECT_EQ(made, (TGridRect{1, 1, 3, 3}));
    else
      EXPECT_TRUE(made == (TGridRect{1, 1, 3, 3}) || made == (TGridRect{1, 1, 2, 2}))
          << made.Left << "," << made.Top << "-" << made.Right << "," << made.Bottom;
    EXPECT_EQ((std::vector<int>{Form1->SelectionLeft, Form1->SelectionTop, Form1->SelectionRight, Form1->SelectionBottom}),
              (std::vector<int>{made.Left, made.Top, made.Right, made.Bottom}));
    EXPECT_EQ(screens.Drain(), Bytes{}) << "something was sent before 拼接";
    Operate({"mousemove " + Splice(), "mousedown 1", "mouseup 1"});
    EXPECT_EQ(screens.Receive(6), SpliceOf(made)) << "one press of 拼接";
    EXPECT_EQ(screens.Drain(), Bytes{});

    // 拼接 held when the grab comes is not clicked; once the grab has gone the next click lands
    // where it is made, and one press of 拼接 sends that splice.
    Operate({"mousemove " + Splice(), "mousedown 1"});
    GrabWhileHeld(c.grabber);
    EXPECT_EQ(screens.Drain(), Bytes{}) << "the button held when the grab came was clicked";
    Operate({"mousemove " + Cell(2, 3), "mousedown 1", "mouseup 1"});
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3})) << "the click after the grab";
    Operate({"mousemove " + Splice(), "mousedown 1", "mouseup 1"});
    EXPECT_EQ(screens.Receive(6), SpliceOf(TGridRect{2, 3, 2, 3})) << "one press of 拼接 after the grab";
    EXPECT_EQ(screens.Drain(), Bytes{});
  }
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "console/grab-during-a-drag.png");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GrabRealDisplay, ::testing::Values(testsupport::Desktop::Managed),
                         testsupport::DesktopName);

}  // namespace
