// The sub-menu editor on a real X server, driven by the server's own mouse while the customization
// dialog is open: its menu opens under the caption bar and follows a drag of it; the frame does
// not size; the close button and the caption close and reopen the menu; closing the editor or
// freeing the links' owner ends both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win/Focus.h"
#include "tests/ui/bars/BarRealWindowFixture.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarSubMenuEditor.h"

namespace {

using namespace win;
using testsupport::PumpUntil;

class BarSubMenuEditorRealWindow : public bartest::BarRealWindowFixture {
 protected:
  void SetUp() override {
    BarRealWindowFixture::SetUp();
    if (IsSkipped()) return;
    CustomizationFormClass = TdxBarCustomizationForm::StaticClass();
    Application->CreateForm(Form);
    Form->SetBounds(500, 400, 400, 300);
    Manager = new TdxBarManager(Form);
    Menu = new TdxBarPopupMenu(Form);
    Menu->SetBarManager(Manager);
    for (const char* caption : {"Power on", "Power off", "Recall scene"}) {
      auto* item = new TdxBarButton(Form);
      item->SetCaption(caption);
      Menu->ItemLinks()->AddItem(item);
    }
    Form->Show();
  }
  void TearDown() override {
    if (SubMenuEditorInstance) TObject::Free(SubMenuEditorInstance);
    if (Manager) Manager->SetCustomizing(false);
    BarRealWindowFixture::TearDown();
  }
  static RECT WindowRectOf(TWinControl* AControl) {
    RECT r{};
    GetWindowRect(AControl->Handle(), &r);
    return r;
  }
  // The middle of the part of the editor's frame that answers the hit-test code, on the screen;
  // (-1, -1) when no point answers it there.
  static POINT FramePoint(TForm* AEditor, LRESULT ACode) {
    const RECT r = WindowRectOf(AEditor);
    RECT part{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (SendMessage(AEditor->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == ACode)
          part = {std::min<LONG>(part.left, x), std::min<LONG>(part.top, y), std::max<LONG>(part.right, x),
                  std::max<LONG>(part.bottom, y)};
    const POINT middle{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
    const bool answers = SendMessage(AEditor->Handle(), WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)) == ACode;
    return answers ? middle : POINT{-1, -1};
  }
  // Press, move and release, each step once the program has handled the one before (the window
  // system's move and button loops run inside the press's dispatch and end with the release); the
  // messages are pumped until the release went out.
  static void Gesture(POINT AFrom, POINT ATo) {
    using testsupport::At;
    testsupport::Gesture gesture({{"mousemove " + At(AFrom.x, AFrom.y), 50},
                                  {"mousedown 1", 50},
                                  {"mousemove " + At((AFrom.x + ATo.x) / 2, (AFrom.y + ATo.y) / 2), 50},
                                  {"mousemove " + At(ATo.x, ATo.y), 50},
                                  {"mouseup 1", 0}});
    testsupport::PumpUntil([&] { return gesture.Finished(); }, 60000);
  }
  bool MenuShown(TdxBarSubMenuEditor* AEditor) {
    TdxBarSubMenuControl* menu = AEditor->SubMenu();
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  }
  bool MenuUnderEditor(TdxBarSubMenuEditor* AEditor) {
    if (!MenuShown(AEditor)) return false;
    const RECT e = WindowRectOf(AEditor), m = WindowRectOf(AEditor->SubMenu());
    return m.left == e.left && m.top == e.bottom;
  }

  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
};

TEST_F(BarSubMenuEditorRealWindow, TheMenuFollowsTheCaptionBarAndReopensFromIt) {
  ShowSubMenuEditor(Menu->ItemLinks());
  TdxBarSubMenuEditor* editor = SubMenuEditorInstance;
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(Manager->CustomizingForm(), nullptr) << "the customization dialog is open";
  ASSERT_TRUE(PumpUntil([&] { return MenuUnderEditor(editor); })) << "the menu opens under the caption bar";
  EXPECT_EQ(GetActiveWindow(), editor->Handle()) << "the editor stays active with its menu open";
  const RECT start = WindowRectOf(editor);
  EXPECT_EQ(start.right - start.left, editor->SubMenu()->Width()) << "as wide as the menu";
  for (LRESULT edge : {HTRIGHT, HTBOTTOM, HTBOTTOMRIGHT, HTLEFT, HTTOP})
    EXPECT_EQ(FramePoint(editor, edge).x, -1) << "no frame part sizes the editor: " << edge;

  // Dragged by its caption, the editor carries the menu along.
  const POINT caption = FramePoint(editor, HTCAPTION);
  ASSERT_GE(caption.x, 0);
  Gesture(caption, POINT{caption.x + 100, caption.y + 80});
  ASSERT_TRUE(PumpUntil([&] { return WindowRectOf(editor).left == start.left + 100 && !GetCapture(); }));
  EXPECT_EQ(WindowRectOf(editor).top, start.top + 80);
  EXPECT_TRUE(MenuUnderEditor(editor)) << "the menu follows the editor";
  PumpUntil([] { return false; }, 100);
  testsupport::SaveScreenshot(testsupport::GrabScreen(), "bars/submenu-editor-real-window.png");

  // Pressed on the close button and released off it: the menu closes, the editor stays.
  const POINT close = FramePoint(editor, HTCLOSE);
  ASSERT_GE(close.x, 0);
  Gesture(close, FramePoint(editor, HTCAPTION));
  ASSERT_TRUE(PumpUntil([&] { return !MenuShown(editor) && !GetCapture(); })) << "the close button's press closes the menu";
  ASSERT_EQ(SubMenuEditorInstance, editor) << "released off the button, the editor stays";
  const POINT again = FramePoint(editor, HTCAPTION);
  Gesture(again, again);
  ASSERT_TRUE(PumpUntil([&] { return MenuUnderEditor(editor) && !GetCapture(); })) << "a press on the caption reopens the menu";

  // A click on the close button closes the editor and its menu.
  const POINT closeAgain = FramePoint(editor, HTCLOSE);
  Gesture(closeAgain, closeAgain);
  ASSERT_TRUE(PumpUntil([&] { return SubMenuEditorInstance == nullptr; })) << "the editor closes";
  EXPECT_EQ(Menu->ItemLinks()->BarControl(), nullptr);
}

TEST_F(BarSubMenuEditorRealWindow, FreeingTheLinksOwnerFreesTheEditor) {
  ShowSubMenuEditor(Menu->ItemLinks());
  TdxBarSubMenuEditor* editor = SubMenuEditorInstance;
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return MenuShown(editor); }));
  TObject::Free(Menu);
  Menu = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return SubMenuEditorInstance == nullptr; }));
}

}  // namespace
