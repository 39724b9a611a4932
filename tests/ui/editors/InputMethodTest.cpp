// The library's editors under an input method, through the headless screen's input: each shows what
// is being composed in its box, changes its text only with the commit, has the input method open its
// candidates by its caret below the whole box, and leaves Enter and Escape to the input method while
// it composes, so that the form's default and cancel buttons are not pressed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/classes/StdCtrls.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "tests/support/Artifacts.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/MaskEdit.h"
#include "ui/editors/Memo.h"
#include "ui/editors/TextEdit.h"

namespace {

using namespace win;
using controlstest::ControlsTest;

class EditorsUnderAnInputMethod : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(40, 40, 420, 300);
    auto button = [&](int left, int& clicks) {
      auto* b = new TButton(form);
      b->SetParent(form);
      b->SetBounds(left, 240, 80, 25);
      b->OnClick = [&clicks](TObject*) { ++clicks; };
      return b;
    };
    button(200, okClicks)->SetDefault(true);
    button(300, cancelClicks)->SetCancel(true);
  }
  void TearDown() override {
    delete form;
    Pump();
    ControlsTest::TearDown();
  }

  void Compose(const std::string& text, int caret) {
    Headless().InjectComposition(text, caret);
    Pump();
  }
  // The editor as the screen shows it.
  std::vector<std::uint32_t> Pixels(TWinControl* editor) {
    Pump();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = Headless().ComposeScreen(w, h);
    RECT r;
    GetWindowRect(editor->Handle(), &r);
    std::vector<std::uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(screen[static_cast<std::size_t>(y) * w + x]);
    return out;
  }

  TForm* form = nullptr;
  int okClicks = 0, cancelClicks = 0;
};

struct Editor {
  const char* kind;
  bool multiLine;
  std::function<TcxCustomEdit*(TForm*)> make;
};

TEST_F(EditorsUnderAnInputMethod, ComposeInTheirBoxesAndLeaveEnterAndEscapeToIt) {
  const Editor editors[] = {
      {"text", false, [](TForm* f) { return new TcxTextEdit(f); }},
      {"mask", false, [](TForm* f) { return new TcxMaskEdit(f); }},
      {"memo", true, [](TForm* f) { return new TcxMemo(f); }},
      {"combo", false, [](TForm* f) { return new TcxComboBox(f); }},
  };
  for (const Editor& kind : editors) {
    SCOPED_TRACE(kind.kind);
    TcxCustomEdit* editor = kind.make(form);
    editor->SetParent(form);
    editor->SetBounds(20, 40, 200, kind.multiLine ? 80 : 21);
    editor->SetEditValue(Variant(String("ab")));
    Pump();
    editor->SetFocus();
    Pump();
    Key(VK_END);
    const std::vector<std::uint32_t> before = Pixels(editor);
    const String was = editor->Text();  // a memo's ends with a line break

    // The candidates open by the caret, below the whole box (a memo: below the caret's line).
    RECT box;
    GetWindowRect(editor->Handle(), &box);
    const platform::ScreenRect told = *Headless().TextInputArea();
    EXPECT_GT(told.left, box.left);
    EXPECT_LT(told.left, box.left + 40);
    if (kind.multiLine) {
      EXPECT_GE(told.top, box.top);
      EXPECT_LT(told.bottom, box.top + 30);
    } else {
      EXPECT_EQ(told.top, box.top);
      EXPECT_EQ(told.bottom, box.bottom);
    }

    // "你好" composed: in the box, the text as it was.
    Compose("\xE4\xBD\xA0\xE5\xA5\xBD", 2);
    EXPECT_NE(Pixels(editor), before) << "the composition does not show";
    EXPECT_EQ(editor->Text(), was);
    EXPECT_GT(Headless().TextInputArea()->left, told.left + 10) << "the caret stayed before the composition";
    Headless().SaveScreenshot(testsupport::ArtifactPath(std::string("editors/input-method-") + kind.kind + ".png"));

    // Enter and Escape are the input method's now.
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_TRUE(form->Visible());

    // Cancelled, the box shows what it showed; committed, the text holds it.
    Compose("", 0);
    EXPECT_EQ(Pixels(editor), before) << "the cancelled composition stayed";
    Compose("\xE4\xBD\xA0\xE5\xA5\xBD", 2);
    Headless().InjectText("\xE4\xBD\xA0\xE5\xA5\xBD");
    Compose("", 0);
    EXPECT_EQ(editor->Text().substr(0, 8), "ab\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(editor->Text().size(), was.size() + 6);
    delete editor;
    Pump();
  }
  // The buttons answer the keys when nothing is composed.
  auto* editor = new TcxTextEdit(form);
  editor->SetParent(form);
  editor->SetBounds(20, 40, 200, 21);
  Pump();
  editor->SetFocus();
  Pump();
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 1);
}

}  // namespace
