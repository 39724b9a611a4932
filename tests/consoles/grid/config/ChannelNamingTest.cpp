// Naming the grid console's matrix inputs: a double click on the input list opens the dialog, its
// change button renames the input chosen when it opened and keeps the name in "cfg.ini".
#include <string>

#include "console/SceneRename.h"
#include "consoles/grid/ChannelNaming.h"
#include "consoles/grid/GridConsole.h"
#include "platform/system/CodePage.h"
#include "platform/system/Profile.h"
#include "tests/consoles/grid/config/DialogFixture.h"

namespace {

using matrixconfigtest::DialogTest;

class ChannelNamingTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ShowConsole();
    // The list takes part only with the matrix linkage on.
    ClickOn(Form1->CheckBox3);
    ASSERT_TRUE(Form1->ComboBox8->Enabled());
  }
  // Chooses input n in the list, then opens the dialog from it.
  void OpenFor(int input) {
    Form1->ComboBox8->SetItemIndex(input - 1);
    DoubleClickOn(Form1->ComboBox8);
    ASSERT_TRUE(Form37->Visible());
  }
  std::string Item(int index) { return Form1->ComboBox8->Properties()->Items()->Strings(index); }
  TcxComboBox* Inputs() { return Form1->ComboBox8; }
};

TEST_F(ChannelNamingTest, ChangeRenamesTheChosenInputAndKeepsTheName) {
  OpenFor(7);
  EXPECT_EQ(Form37->Caption(), "修改通道名称");
  EXPECT_EQ(Form37->EditedInputIndex, 6);
  // Choosing another input while the dialog is open does not move the rename.
  Inputs()->SetItemIndex(2);
  Retype(Form37->edt1, "Lobby cam");
  ClickOn(Form37->btn1);
  EXPECT_FALSE(Form37->Visible());
  EXPECT_EQ(Item(6), "Lobby cam");
  // The input picked since stays picked: the next splice routes it.
  EXPECT_EQ(Inputs()->Text(), "3");
  EXPECT_EQ(Inputs()->ItemIndex(), 2);
  EXPECT_EQ(Stored("maxtixname", "6"), "Lobby cam");

  // A Chinese name lands in GBK, as the loading reads it.
  OpenFor(1);
  Retype(Form37->edt1, "大厅");
  ClickOn(Form37->btn1);
  EXPECT_EQ(Item(0), "大厅");
  EXPECT_NE(ReadConfigText().find("0=" + platform::Utf8ToGbk("大厅")), std::string::npos);

  // An empty name is a name too.
  OpenFor(3);
  Retype(Form37->edt1, "");
  ClickOn(Form37->btn1);
  EXPECT_EQ(Item(2), "");
  EXPECT_EQ(Stored("maxtixname", "2"), "");
  EXPECT_TRUE(boxes.empty());
}

// Rebuilding the lists numbers the inputs again; the next loading brings the names back.
TEST_F(ChannelNamingTest, RelinkingNumbersTheInputsAgain) {
  OpenFor(7);
  Retype(Form37->edt1, "Lobby cam");
  ClickOn(Form37->btn1);
  ASSERT_EQ(Item(6), "Lobby cam");
  ClickOn(Form1->CheckBox3);
  ClickOn(Form1->CheckBox3);
  EXPECT_EQ(Item(6), "7");
}

TEST_F(ChannelNamingTest, CancelChangesNothing) {
  OpenFor(7);
  Retype(Form37->edt1, "Lobby cam");
  ClickOn(Form37->btn2);
  EXPECT_FALSE(Form37->Visible());
  EXPECT_EQ(Item(6), "7");
  EXPECT_EQ(Stored("maxtixname", "6"), "(none)");
}

// The box shows the chosen input's name as stored, so a change left untouched stores nothing: no
// name typed for another input lands on this one, and a stored name that the relinked list numbers
// again stays stored, and shows in the list again once confirmed.
TEST_F(ChannelNamingTest, TheBoxShowsTheInputsNameAndAnUntouchedChangeStoresNothing) {
  OpenFor(7);
  EXPECT_EQ(Form37->edt1->Text(), "7");
  Retype(Form37->edt1, "Lobby cam");
  ClickOn(Form37->btn1);
  OpenFor(2);
  EXPECT_EQ(Form37->edt1->Text(), "2");
  ClickOn(Form37->btn1);
  EXPECT_FALSE(Form37->Visible());
  EXPECT_EQ(Stored("maxtixname", "1"), "(none)");

  ClickOn(Form1->CheckBox3);
  ClickOn(Form1->CheckBox3);
  const std::string before = ReadConfigText();
  EXPECT_EQ(Item(6), "7");
  OpenFor(7);
  EXPECT_EQ(Form37->edt1->Text(), "Lobby cam");
  ClickOn(Form37->btn1);
  EXPECT_EQ(Item(6), "Lobby cam");
  EXPECT_EQ(ReadConfigText(), before);
  EXPECT_EQ(Stored("maxtixname", "6"), "Lobby cam");
  EXPECT_TRUE(boxes.empty());
}

// What another program stores while the console runs is what the rename windows start from: the
// input's name here, and the scene's in the scene rename.
TEST_F(ChannelNamingTest, TheRenameWindowsShowWhatIsStoredNow) {
  const std::string file = folder + "/cfg.ini";
  win::WritePrivateProfileString("maxtixname", "6", "Stage cam", file.c_str());
  win::WritePrivateProfileString("scene", "scene1", "Morning", file.c_str());
  OpenFor(7);
  EXPECT_EQ(Form37->edt1->Text(), "Stage cam");
  ClickOn(Form37->btn2);

  Form1->ComboBox3->SetItemIndex(0);
  ClickOn(Form1->Button2);
  ASSERT_TRUE(Form9->Visible());
  EXPECT_EQ(Form9->Edit1->Text(), "Morning");
  // Confirmed as shown, it stores nothing and the list shows the stored name.
  const std::string before = ReadConfigText();
  ClickOn(Form9->Button1);
  EXPECT_EQ(ReadConfigText(), before);
  EXPECT_EQ(Form1->ComboBox3->Properties()->Items()->Strings(0), "Morning");
  EXPECT_TRUE(boxes.empty());
}

// A name that is another item's text moves no pick: the renamed input stays the chosen one, so the
// next splice and the next rename take it, not its namesake.
TEST_F(ChannelNamingTest, ANameThatIsAnotherItemsTextKeepsTheRenamedInputChosen) {
  OpenFor(7);
  Retype(Form37->edt1, "3");
  ClickOn(Form37->btn1);
  EXPECT_EQ(Item(6), "3");
  EXPECT_EQ(Inputs()->ItemIndex(), 6);
  DoubleClickOn(Inputs());
  EXPECT_EQ(Form37->EditedInputIndex, 6);
}

TEST_F(ChannelNamingTest, WithNoInputChosenNothingIsRenamed) {
  OpenFor(7);
  Inputs()->SetItemIndex(-1);
  Form37->Hide();
  DoubleClickOn(Inputs());
  ASSERT_EQ(Form37->EditedInputIndex, -1);
  Retype(Form37->edt1, "Lobby cam");
  ClickOn(Form37->btn1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("List index out of bounds (-1)"), std::string::npos) << boxes[0];
  EXPECT_TRUE(Form37->Visible());
  EXPECT_EQ(Stored("maxtixname", "-1"), "(none)");
  EXPECT_EQ(Inputs()->Text(), "");
}

TEST_F(ChannelNamingTest, ADisabledListOpensNothing) {
  ClickOn(Form1->CheckBox3);  // linkage off
  ASSERT_FALSE(Inputs()->Enabled());
  DoubleClickOn(Inputs());
  EXPECT_FALSE(Form37->Visible());
}

// The dialog has no English texts: it stays Chinese in the English interface.
TEST_F(ChannelNamingTest, Screenshots) {
  for (int language : {0, 1}) {
    TearDown();
    AppTest::SetUp();
    WriteConfig("[config]\nlanguage=" + std::to_string(language) + "\n");
    ShowConsole();
    ClickOn(Form1->CheckBox3);
    OpenFor(7);
    EXPECT_EQ(Form37->btn1->Caption(), "修改");
    Retype(Form37->edt1, "Lobby cam");
    SaveWindowShot(Form37, std::string("matrix/channel-naming-") + (language ? "english" : "chinese") + ".png");
  }
}

}  // namespace
