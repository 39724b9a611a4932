// Alt on a real X server: pressed and released alone it enters the menu bar; a window manager's
// Alt binding (Alt+Tab, Alt with a mouse button) or a click between its press and its release
// makes it a chord that enters no menu, so the next click reaches the window the server shows
// under the pointer. Two overlapping forms of the program, each with a menu bar; xdotool presses
// the keys and buttons through the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "platform/win/Rects.h"
#include "tests/support/RealForms.h"
#include "tests/support/RealWindowSuite.h"

namespace {

using testsupport::At;
using testsupport::FocusedWindowTitle;
using testsupport::Gesture;
using testsupport::PumpUntil;

// The menu loops the thread's windows enter and leave. Where none may be entered, one that is
// entered all the same is left at once, so that a fault fails the checks instead of holding the
// test in the loop.
struct MenuLoops {
  static inline win::HHOOK hook = nullptr;
  static inline int entered = 0, left = 0;
  static inline bool leaveAtOnce = false;
  static win::LRESULT Proc(int code, win::WPARAM wParam, win::LPARAM lParam) {
    const auto* m = reinterpret_cast<const win::CWPSTRUCT*>(lParam);
    if (m->message == win::WM_ENTERMENULOOP) {
      ++entered;
      if (leaveAtOnce) win::PostMessage(m->hwnd, win::WM_KEYDOWN, win::VK_ESCAPE, 1);
    }
    if (m->message == win::WM_EXITMENULOOP) ++left;
    return win::CallNextHookEx(hook, code, wParam, lParam);
  }
};

class RealAltKeyBase : public testsupport::RealForms {
 protected:
  void SetUp() override {
    first_ = Show("Alt first", 40, 40);
    second_ = Show("Alt second", 300, 200);
    MenuLoops::entered = MenuLoops::left = 0;
    MenuLoops::leaveAtOnce = true;
    MenuLoops::hook = win::SetWindowsHookEx(win::WH_CALLWNDPROC, &MenuLoops::Proc, nullptr, win::GetCurrentThreadId());
  }
  void Ending() override { win::UnhookWindowsHookEx(MenuLoops::hook); }

  TForm* Show(const char* caption, int x, int y) {
    TForm* shown = ShowForm(caption, 460, 320, [&](TForm* form) {
      form->SetBounds(x, y, 460, 320);
      form->SetKeyPreview(true);
      auto* menu = new TMainMenu(form);
      for (const char* top : {"&File", "&Setup"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(top);
        menu->Items()->Add(item);
        auto* sub = new TMenuItem(form);
        sub->SetCaption("First");
        item->Add(sub);
      }
      form->SetMenu(menu);
      form->OnMouseDown = [this, form](TObject*, TMouseButton, TShiftState, int, int) { ++presses_[form]; };
      // F5 comes last in a gesture: once a form has it, everything before it has been handled.
      form->OnKeyDown = [this](TObject*, win::WORD& key, TShiftState) {
        if (key == win::VK_F5) ++sentinels_;
      };
    });
    windows_[shown] = testsupport::FocusedWindow();
    return shown;
  }

  // The middle of where the two forms' client areas overlap, on the screen.
  win::POINT Overlap() const {
    win::RECT a{}, b{}, both{};
    win::GetClientRect(first_->Handle(), &a);
    win::GetClientRect(second_->Handle(), &b);
    win::MapWindowPoints(first_->Handle(), nullptr, reinterpret_cast<win::POINT*>(&a), 2);
    win::MapWindowPoints(second_->Handle(), nullptr, reinterpret_cast<win::POINT*>(&b), 2);
    EXPECT_TRUE(win::IntersectRect(&both, &a, &b)) << "the forms do not overlap";
    return {(both.left + both.right) / 2, (both.top + both.bottom) / 2};
  }
  // A point of the second form's client area that the first leaves free.
  win::POINT OnlyOnSecond() const {
    win::POINT p{400, 200};
    win::ClientToScreen(second_->Handle(), &p);
    return p;
  }

  // The form the window manager stacks above the other.
  TForm* ManagedOnTop() const {
    const std::vector<unsigned long> order = testsupport::ManagedStacking();
    const auto a = std::find(order.begin(), order.end(), windows_.at(first_));
    const auto b = std::find(order.begin(), order.end(), windows_.at(second_));
    if (a == order.end() || b == order.end()) return nullptr;
    return a > b ? first_ : second_;
  }

  // Sends the steps, then F5, and waits until the program has handled them all.
  void Run(std::vector<testsupport::GestureStep> steps) {
    const int before = sentinels_;
    steps.push_back({"key F5"});
    Gesture gesture(std::move(steps));
    EXPECT_TRUE(PumpUntil([&] { return gesture.Finished() && sentinels_ > before; })) << "F5 never arrived";
  }

  TForm* first_ = nullptr;
  TForm* second_ = nullptr;
  std::map<TForm*, unsigned long> windows_;  // the X window of each
  std::map<TForm*, int> presses_;
  int sentinels_ = 0;
};

using RealAltKey = testsupport::RealDesktopTest<RealAltKeyBase>;

TEST_P(RealAltKey, AltAloneEntersTheMenuAndAltOverAPressEntersNone) {
  MenuLoops::leaveAtOnce = false;
  Run({{"key alt"}, {"key Escape"}});
  EXPECT_EQ(MenuLoops::entered, 1) << "Alt alone entered no menu";
  EXPECT_EQ(MenuLoops::left, MenuLoops::entered);

  // Alt held over a press of each button: the press is the chord's, whoever takes it (the form,
  // or a window manager that moves windows by Alt and a button).
  MenuLoops::leaveAtOnce = true;
  const win::POINT at = OnlyOnSecond();
  for (const char* button : {"1", "3"}) {
    SCOPED_TRACE(std::string("button ") + button);
    MenuLoops::entered = 0;
    Run({{"mousemove " + At(at.x, at.y)}, {"keydown alt"}, {std::string("click ") + button}, {"keyup alt"}});
    EXPECT_EQ(MenuLoops::entered, 0) << "Alt held over a press entered the menu";
  }

  // On a desktop whose manager does not take them, Alt+Tab and Alt+Escape reach the form: the
  // desktop's switching keys, which no mnemonic and no release of Alt after them makes a menu of,
  // whichever of the two keys is let go first.
  if (Managed()) return;
  for (const std::vector<std::string>& chord :
       {std::vector<std::string>{"key alt+Tab"}, std::vector<std::string>{"keydown alt", "key Tab", "keyup alt"},
        std::vector<std::string>{"key alt+Escape"}}) {
    SCOPED_TRACE(chord.front());
    MenuLoops::entered = 0;
    std::vector<testsupport::GestureStep> steps;
    for (const std::string& step : chord) steps.push_back({step});
    Run(std::move(steps));
    EXPECT_EQ(MenuLoops::entered, 0) << "the chord entered the menu";
  }
}

// The operator switches to another program with Alt+Tab and comes back with a click where the two
// forms overlap: the click is the form's the manager shows on top, every time.
TEST_P(RealAltKey, AfterAltTabEveryClickReachesTheWindowShownOnTop) {
  if (!Managed()) GTEST_SKIP() << "Alt+Tab is the window manager's";
  // The manager takes its keys as it starts; told of a change of the keyboard's map later, it lets
  // them go and takes them back, and an Alt+Tab meanwhile reaches the form.
  testsupport::KeyboardChangeWatch keyboard;
  testsupport::OtherProgramWindow other("Other program", 780, 560, 220, 150);
  ASSERT_TRUE(other.Shown());
  EXPECT_TRUE(PumpUntil([] { return testsupport::ManagedStacking().size() == 3; }))
      << "the manager does not list the three windows";
  const win::POINT overlap = Overlap();
  Run({{"mousemove " + At(overlap.x, overlap.y) + " click 1"}});
  EXPECT_EQ(keyboard.Changes(), 0) << "the keyboard's map changed under the manager at the row's first key";
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Gesture tab({{"key alt+Tab"}});
    EXPECT_TRUE(PumpUntil([&] { return tab.Finished() && FocusedWindowTitle() == "Other program"; }))
        << "Alt+Tab left the X input focus on \"" << FocusedWindowTitle() << "\"";
    EXPECT_TRUE(PumpUntil([] { return win::GetForegroundWindow() == nullptr; })) << "the program is still active";
    TForm* top = ManagedOnTop();
    ASSERT_NE(top, nullptr) << "the manager does not list both forms";
    std::map<TForm*, int> pressed = presses_;
    ++pressed[top];
    Gesture click({{"mousemove " + At(overlap.x, overlap.y) + " click 1"}});
    EXPECT_TRUE(PumpUntil([&] { return click.Finished() && presses_ == pressed; }))
        << "the click on \"" << top->Caption() << "\", shown on top, left " << presses_[first_] << " / "
        << presses_[second_] << " presses on the first / second form";
    EXPECT_EQ(MenuLoops::entered, 0) << "Alt+Tab entered the menu";
    MenuLoops::entered = 0;
  }
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "real-alt-tab-after-clicks.png");
}

INSTANTIATE_ON_BOTH_DESKTOPS(RealAltKey);

}  // namespace
