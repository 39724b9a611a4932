// AltGr on a real X server with a European layout (setxkbmap de, fr): the characters of the keys'
// third level reach an edit, a memo and a combo box's edit as typed, and neither AltGr alone nor
// AltGr with a letter enters the menu bar; left Alt alone still does, and so does Alt with a
// mnemonic's letter. xdotool presses the keys by their key codes, right Alt (108) among them, so
// that each layout gives them its own symbols.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/classes/StdCtrls.h"
#include "platform/system/Sync.h"
#include "platform/win/Focus.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keys.h"
#include "tests/support/RealForms.h"
#include "tests/support/RealWindowSuite.h"

namespace {

using testsupport::Gesture;
using testsupport::PumpUntil;

// Menu loops entered; one entered where none may be is left at once, so that a fault fails the
// checks instead of holding the test in the loop.
struct AltGrMenuLoops {
  static inline win::HHOOK hook = nullptr;
  static inline int entered = 0;
  static inline bool leaveAtOnce = true;
  static win::LRESULT Proc(int code, win::WPARAM wParam, win::LPARAM lParam) {
    const auto* m = reinterpret_cast<const win::CWPSTRUCT*>(lParam);
    if (m->message == win::WM_ENTERMENULOOP) {
      ++entered;
      if (leaveAtOnce) win::PostMessage(m->hwnd, win::WM_KEYDOWN, win::VK_ESCAPE, 1);
    }
    return win::CallNextHookEx(hook, code, wParam, lParam);
  }
};

// A key by its code (evdev's), with or without AltGr held.
struct TypedKey {
  int code;
  bool altGr = false;
};
constexpr int kRightAltKey = 108;

struct KeyboardLayout {
  const char* name;
  std::vector<TypedKey> keys;
  String typed;
  std::vector<TypedKey> withAltGr;  // a letter that is a menu's mnemonic, typed with AltGr
};

class RealAltGrBase : public testsupport::RealForms {
 protected:
  void SetUp() override {
    AltGrMenuLoops::entered = 0;
    AltGrMenuLoops::leaveAtOnce = true;
  }
  void Ending() override {
    win::UnhookWindowsHookEx(AltGrMenuLoops::hook);
  }
  void TearDown() override {
    RealForms::TearDown();
    if (!layoutSet_.empty()) testsupport::Shell("setxkbmap us");
  }

  // The layout on the suite's own server, before the program opens its display; empty when set,
  // otherwise why not.
  std::string UseLayout(const std::string& name) {
    if (!testsupport::OnPath("setxkbmap")) return "setxkbmap is not installed (package x11-xkb-utils)";
    testsupport::Shell("setxkbmap " + name);
    layoutSet_ = name;
    const std::string query = testsupport::Shell("setxkbmap -query");
    if (query.find("layout:     " + name) == std::string::npos) return "the server keeps its layout: " + query;
    return "";
  }

  void ShowTheForm() {
    form_ = ShowForm("AltGr", 460, 320, [&](TForm* form) {
      form->SetKeyPreview(true);
      auto* menu = new TMainMenu(form);
      for (const char* top : {"&File", "&Edit", "&Setup"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(top);
        menu->Items()->Add(item);
        auto* sub = new TMenuItem(form);
        sub->SetCaption("First");
        item->Add(sub);
      }
      form->SetMenu(menu);
      auto place = [&](TWinControl* c, int y, int h) {
        c->SetParent(form);
        c->SetBounds(20, y, 200, h);
      };
      place(edit_ = new TEdit(form), 20, 21);
      place(memo_ = new TMemo(form), 60, 60);
      place(combo_ = new TComboBox(form), 140, 21);
      // F5 comes last in a gesture: once the form has it, everything before it has been handled.
      form->OnKeyDown = [this](TObject*, win::WORD& key, TShiftState) {
        if (key == win::VK_F5) ++sentinels_;
      };
    });
    AltGrMenuLoops::hook = win::SetWindowsHookEx(win::WH_CALLWNDPROC, &AltGrMenuLoops::Proc, nullptr, win::GetCurrentThreadId());
  }

  // Sends the commands, then F5, and waits until the program has handled them all.
  void Run(std::vector<testsupport::GestureStep> steps) {
    const int before = sentinels_;
    steps.push_back({"key F5"});
    Gesture gesture(std::move(steps));
    EXPECT_TRUE(PumpUntil([&] { return gesture.Finished() && sentinels_ > before; })) << "F5 never arrived";
  }
  static std::string Strokes(const std::vector<TypedKey>& keys) {
    std::string command;
    for (const TypedKey& k : keys) {
      const std::string code = std::to_string(k.code);
      command += k.altGr ? " keydown " + std::to_string(kRightAltKey) + " key " + code + " keyup " + std::to_string(kRightAltKey)
                         : " key " + code;
    }
    return command.substr(1);
  }

  // `desktop` names the screenshot's row.
  void Check(const KeyboardLayout& layout, const std::string& desktop) {
    const std::string unset = UseLayout(layout.name);
    if (!unset.empty()) GTEST_SKIP() << unset;
    ShowTheForm();
    struct Target {
      TWinControl* control;
      std::function<String()> text;
    } targets[] = {
        {edit_, [&] { return edit_->Text(); }},
        {memo_, [&] { return memo_->Text(); }},
        {combo_, [&] { return combo_->Text(); }},
    };
    for (const Target& t : targets) {
      SCOPED_TRACE(t.control->ClassName());
      t.control->SetFocus();
      // A combo box gives the focus to its edit.
      ASSERT_TRUE(PumpUntil([&] {
        const win::HWND focus = win::GetFocus();
        return focus == t.control->Handle() || win::IsChild(t.control->Handle(), focus);
      }));
      Run({{Strokes(layout.keys)}});
      EXPECT_EQ(t.text(), layout.typed);
      EXPECT_EQ(AltGrMenuLoops::entered, 0) << "a key with AltGr entered the menu";
    }

    edit_->SetFocus();
    AltGrMenuLoops::entered = 0;
    Run({{"keydown " + std::to_string(kRightAltKey) + " keyup " + std::to_string(kRightAltKey)}});
    EXPECT_EQ(AltGrMenuLoops::entered, 0) << "AltGr alone entered the menu";
    Run({{Strokes(layout.withAltGr)}});
    EXPECT_EQ(AltGrMenuLoops::entered, 0) << "AltGr with a mnemonic's letter entered the menu";

    // Left Alt is Alt: alone it enters the bar, with a mnemonic's letter its menu.
    AltGrMenuLoops::leaveAtOnce = false;
    Run({{"key alt"}, {"key Escape"}});
    EXPECT_EQ(AltGrMenuLoops::entered, 1) << "left Alt alone entered no menu";
    AltGrMenuLoops::entered = 0;
    // Escape closes the menu, the second the bar.
    Run({{"key alt+s"}, {"key Escape"}, {"key Escape"}});
    EXPECT_GE(AltGrMenuLoops::entered, 1) << "Alt+S opened no menu";
    testsupport::SaveScreenshot(testsupport::GrabScreen(), std::string("real-altgr-") + layout.name + "-" + desktop + ".png");
  }

  TForm* form_ = nullptr;
  TEdit* edit_ = nullptr;
  TMemo* memo_ = nullptr;
  TComboBox* combo_ = nullptr;
  int sentinels_ = 0;
  std::string layoutSet_;
};

using RealAltGr = testsupport::RealDesktopTest<RealAltGrBase>;

// Key codes: 24 q, 38 a, 39 s, 40 d, 41 f, 42 g, 43 h, 54 c, 56 b, 26 e; the digit row 10 to 21.
TEST_P(RealAltGr, AGermanKeyboardTypesItsThirdLevelAndAltGrEntersNoMenu) {
  Check({"de",
         {{38}, {24, true}, {56}, {20, true}, {54}, {16, true}, {40}, {19, true}, {26}, {26, true}, {41}},
         "a@b\\c{d}e€f",
         {{26, true}}},
        Managed() ? "managed" : "bare");
}

TEST_P(RealAltGr, AFrenchKeyboardTypesItsThirdLevelAndAltGrEntersNoMenu) {
  Check({"fr",
         {{56}, {19, true}, {54}, {12, true}, {40}, {13, true}, {26}, {15, true}, {41}, {17, true}, {42}, {20, true},
          {43}, {26, true}},
         "b@c#d{e|f\\g]h€",
         {{26, true}}},
        Managed() ? "managed" : "bare");
}

INSTANTIATE_ON_BOTH_DESKTOPS(RealAltGr);

}  // namespace
