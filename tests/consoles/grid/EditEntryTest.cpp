// Entering a library text editor on any window of the program, by Tab or by a click, selects its
// whole text, so that what the operator types replaces it (the scene rename dialog's "场景1", the
// splicing settings' wall name, the matrix configuration's "VINET", the address tool's "1000").
#include <string>
#include <vector>

#include "tests/consoles/grid/ProgramWindows.h"
#include "ui/editors/MaskEdit.h"
#include "ui/editors/TextEdit.h"

namespace {

void CollectEditors(TWinControl* parent, std::vector<TcxCustomTextEdit*>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* edit = dynamic_cast<TcxCustomTextEdit*>(c)) {
      // Only the free-typing editors: a combo box's list is its own way in.
      if (dynamic_cast<TcxTextEdit*>(c) || dynamic_cast<TcxMaskEdit*>(c)) out.push_back(edit);
      continue;
    }
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectEditors(w, out);
  }
}

class EditEntryTest : public apptest::ProgramWindowsTest {
 protected:
  static String Selected(TcxCustomTextEdit* edit) { return edit->InnerTextEditInterface()->SelText(); }
};

TEST_F(EditEntryTest, EveryLibraryEditSelectsItsTextWhenEntered) {
  const std::vector<TCustomForm*> forms = CreateWindows();
  int entered = 0;
  std::string names;
  ForEachWindowShown(forms, [&](TCustomForm* form) {
    std::vector<TcxCustomTextEdit*> editors;
    CollectEditors(form, editors);
    for (TcxCustomTextEdit* edit : editors) {
      if (!edit->CanFocus() || edit->Text().empty()) continue;
      // The control before it in the tab order, to come from.
      TWinControl* before = form->FindNextControl(edit, false, true, false);
      if (!before || before == edit || !before->CanFocus()) continue;
      SCOPED_TRACE(form->Name() + "." + edit->Name());
      names += " " + form->Name() + "." + edit->Name();
      const String text = edit->Text();
      before->SetFocus();
      Pump();
      Key(win::VK_TAB);
      if (edit->IsFocused()) {
        EXPECT_EQ(Selected(edit), text) << "by Tab";
        ++entered;
      }
      before->SetFocus();
      Pump();
      const win::POINT p = edit->ClientToScreen(win::POINT{edit->Width() / 2, edit->Height() / 2});
      ClickAt(p);
      RunFor(600);
      ASSERT_TRUE(edit->IsFocused()) << "by a click";
      EXPECT_EQ(Selected(edit), text) << "by a click";
      ++entered;
    }
  });
  // Each editor that holds a text at its window's show, entered both ways.
  EXPECT_GE(entered, 6) << names;
}

}  // namespace
