#include <cstdio>
#include <fstream>

#include "platform/classes/Dialogs.h"
#include "platform/win/Keys.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"

namespace {

class DialogsTest : public formtest::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form = new TForm(Application, 0);
    form->SetBounds(20, 20, 300, 200);
    form->Show();
    Pump();
  }
  // Keys wait in the queue until the dialog's own loop reads them.
  void Queue(unsigned vk) {
    Headless().InjectKey(vk, true);
    Headless().InjectKey(vk, false);
  }
  TForm* form = nullptr;
};

TEST_F(DialogsTest, ColorDialogAnswersTheOperatorAndKeepsCustomColors) {
  TColorDialog dlg(form);
  dlg.SetColor(clRed);
  dlg.CustomColors()->Add("ColorA=00FF00");
  Queue(win::VK_RETURN);
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(ColorToRGB(dlg.Color()), ColorToRGB(clRed));
  EXPECT_EQ(dlg.CustomColors()->Values("ColorA"), "00FF00");
  EXPECT_EQ(dlg.CustomColors()->Count(), 16);
  Queue(win::VK_ESCAPE);
  dlg.SetColor(clBlue);
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Color(), clBlue);
  // A system colour confirmed untouched stays the system colour, not the value it has today.
  dlg.SetColor(clBtnFace);
  Queue(win::VK_RETURN);
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Color(), clBtnFace);
}

TEST_F(DialogsTest, FontDialogChangesOnlyWhatTheOperatorChose) {
  // A face this machine lacks, in a system colour: the dialog can show neither in its lists.
  TFontDialog dlg(form);
  TFont* font = dlg.Font();
  font->SetName("MS Sans Serif");
  font->SetSize(8);
  font->SetColor(clWindowText);
  auto expectFont = [&](const String& name, int size) {
    EXPECT_EQ(font->Name(), name);
    EXPECT_EQ(font->Size(), size);
    EXPECT_EQ(font->Color(), clWindowText);
    EXPECT_EQ(font->Style(), TFontStyles{});
  };
  // The faces have the focus; Tab twice reaches the size box, Shift+Tab the face box.
  auto typeSize = [&](const char* size) {
    Queue(win::VK_TAB);
    Queue(win::VK_TAB);
    Headless().InjectText(size);
  };

  typeSize("20");
  Queue(win::VK_ESCAPE);
  EXPECT_FALSE(dlg.Execute());
  expectFont("MS Sans Serif", 8);

  Queue(win::VK_RETURN);
  EXPECT_TRUE(dlg.Execute());
  expectFont("MS Sans Serif", 8);

  typeSize("20");
  Queue(win::VK_RETURN);
  EXPECT_TRUE(dlg.Execute());
  expectFont("MS Sans Serif", 20);

  Headless().InjectKey(win::VK_SHIFT, true);
  Queue(win::VK_TAB);
  Headless().InjectKey(win::VK_SHIFT, false);
  Headless().InjectText("DejaVu Serif");
  Queue(win::VK_RETURN);
  EXPECT_TRUE(dlg.Execute());
  expectFont("DejaVu Serif", 20);
}

TEST_F(DialogsTest, OpenPictureDialogFiltersByPictureKindAndReturnsTheFile) {
  TOpenPictureDialog dlg(form);
  EXPECT_NE(dlg.Filter().find("*.bmp"), String::npos);
  String path = testsupport::ArtifactPath("logo-choice.bmp");
  std::ofstream(path) << "BM";
  dlg.SetFileName(path);
  dlg.SetFilterIndex(2);
  Queue(win::VK_RETURN);
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), path);
  EXPECT_EQ(dlg.FilterIndex(), 2);
  Queue(win::VK_ESCAPE);
  EXPECT_FALSE(dlg.Execute());
  std::remove(path.c_str());
}

}  // namespace
