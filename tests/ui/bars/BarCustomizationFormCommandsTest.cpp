// The Customize dialog's Commands page at design time, with a designer that records what it is
// told: the enabling of the categories and commands popups, categories added, inserted, renamed,
// hidden and deleted through their dialogs and questions, commands cleared, added and opened in
// the sub-menu editor.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/ComCtrls.h"
#include "platform/win/Keys.h"
#include "tests/ui/bars/BarCustomizationFormFixture.h"
#include "ui/bars/BarAddItemEditors.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarEditItems.h"
#include "ui/bars/BarEditorForms.h"
#include "ui/bars/BarItemControl.h"
#include "ui/bars/BarItemLinks.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubItem.h"
#include "ui/bars/BarSubMenuControl.h"
#include "ui/bars/BarSubMenuEditor.h"

using namespace bartest;
using namespace win;

namespace {

// Drives the Commands page of the Customize dialog as a form designer's user would, then checks
// the manager's categories and items, the dialog's two lists and what the designer was told. SetUp
// makes three categories holding three, two and no commands, and the tests rely on those entry
// numbers. Open must come before the selecting and choosing helpers, since they work on the dialog
// it stores. A test that expects a modal dialog or a question prepares the answer first, because
// the click that raises it returns after it has been answered.
class BarCustomizationFormCommandsTest : public BarEditorFormsFixture {
 protected:
  void SetUp() override {
    BarEditorFormsFixture::SetUp();
    CustomizationFormClass = TdxBarCustomizationForm::StaticClass();
    Asked::Install(IDOK);
    // Entry 0 exists already and is renamed, not added, so Wall is category 0, Signals 1 and
    // Scenes 2. Scenes gets no commands and serves as the empty category.
    Manager->Categories()->SetStrings(0, "Wall");
    Manager->Categories()->Add("Signals");
    Manager->Categories()->Add("Scenes");
    // The order of creation is the order in the commands list: Power, Layouts and Presets are
    // entries 0, 1 and 2 of Wall, Hdmi and Dvi entries 0 and 1 of Signals. Tests select by these
    // numbers.
    Power = Add<TdxBarButton>("Power", 0);
    Layouts = Add<TdxBarSubItem>("Layouts", 0);
    Presets = Add<TdxBarContainerItem>("Presets", 0);
    Hdmi = Add<TdxBarButton>("Hdmi", 1);
    Dvi = Add<TdxBarButton>("Dvi", 1);
  }
  void TearDown() override {
    // Customizing ends while the designer is still attached, and the manager lets go of it before
    // the base tears down. This also covers a test that an ASSERT stopped with the dialog open.
    Manager->SetCustomizing(false);
    Manager->SetDesigner(nullptr);
    BarEditorFormsFixture::TearDown();
  }

  template <class T>
  T* Add(const String& AName, int ACategory) {
    // The form owns the item, so the fixture's pointers are not deleted here. Once a test has
    // deleted a command through the dialog, its pointer must not be used again.
    auto* item = new T(Form);
    item->SetName(AName);
    item->SetCategory(ACategory);
    return item;
  }

  // The dialog at design time on its Commands page, the category at ACategory selected.
  TdxBarCustomizationForm* Open(int ACategory = 0) {
    // Design mode and the designer are set before customizing starts, since starting it brings up
    // the dialog, which has to open at design time.
    Form->SetDesigning(true);
    Manager->SetDesigner(&Designer);
    Manager->SetCustomizing(true);
    Application->ProcessMessages();
    // The cast gives null when no dialog opened or it is of another class; callers assert on the
    // result before they go on.
    Dialog = dynamic_cast<TdxBarCustomizationForm*>(CurrentCustomizationForm);
    if (!Dialog) return nullptr;
    Dialog->PageControl->SetActivePage(Dialog->tsItems);
    SelectCategory(ACategory);
    return Dialog;
  }
  void SelectCategory(int AEntry) {
    // Setting the index in code is not a click, so the commands list has to be refilled by hand.
    // An entry of -1 selects no category.
    Dialog->lbCategories->SetItemIndex(AEntry);
    Dialog->RefreshList(Dialog->lbItems);
  }
  // Selects the commands at the entries, the first focused, and tells the designer as a click does.
  void SelectCommands(std::vector<int> AEntries) {
    // Each entry is set or cleared, so no earlier selection is left over: {0, 2} in Wall selects
    // Power and Presets, clears Layouts and focuses Power. An empty vector clears all and sets the
    // focus index to -1.
    TListBox* list = Dialog->lbItems;
    for (int i = 0; i < list->Items()->Count(); ++i)
      list->SetSelected(i, std::find(AEntries.begin(), AEntries.end(), i) != AEntries.end());
    list->SetItemIndex(AEntries.empty() ? -1 : AEntries.front());
    Dialog->PushSelectionToDesigner(list);
  }
  // A button of a popup menu chosen as the user does: the menu weighs its buttons as it opens.
  void Choose(TdxBarButton* AButton) {
    // The dialog's buttons are bar items with categories of their own, and category 0 marks those
    // of the categories popup. This has nothing to do with the categories under test.
    TdxBarPopupMenu* menu = AButton->Category() == 0 ? Dialog->CategoriesPopupMenu : Dialog->CommandsPopupMenu;
    // The handler is called directly, so the enabling is brought up to date for the current
    // selection without a menu window being shown.
    menu->OnPopup(menu);
    AButton->Click();
  }
  std::vector<String> Categories() const {
    std::vector<String> result;
    for (int i = 0; i < Manager->Categories()->Count(); ++i) result.push_back(Manager->Categories()->Strings(i));
    return result;
  }
  // Answers the category-name dialog: its caption and starting text are recorded, then AName is
  // typed and OK pressed (Cancel for an empty name).
  void AnswerNameDialog(const String& AName) {
    // This only queues the answer, which runs once the dialog is up, so call it before the click
    // that opens the dialog. The name is captured by value because the step runs after this method
    // has returned.
    WhileModal({[this, AName] {
      auto* dialog = OpenForm<TdxBarNameEd>();
      ASSERT_NE(dialog, nullptr);
      // Caption and text are read before anything is typed, as SetText would overwrite the
      // starting text that the rename test checks.
      DialogCaption = dialog->Caption();
      DialogText = dialog->EName->Text();
      if (AName.empty()) {
        dialog->BCancel->Click();
        return;
      }
      dialog->EName->SetText(AName);
      dialog->BOK->Click();
    }});
  }

  TSelectingDesigner Designer;
  // Null until Open succeeds, and set afresh by each Open. It must not be used after customizing
  // has been turned off.
  TdxBarCustomizationForm* Dialog = nullptr;
  TdxBarButton *Power = nullptr, *Hdmi = nullptr, *Dvi = nullptr;
  TdxBarSubItem* Layouts = nullptr;
  TdxBarContainerItem* Presets = nullptr;
  String DialogCaption, DialogText;
};

// Each case arranges the manager, opens a new dialog and compares the popup's buttons with the
// table. The manager is shared by all cases, so what one case arranges stays for those after it.
TEST_F(BarCustomizationFormCommandsTest, TheCategoriesPopupEnablesWhatTheSelectedCategoryAllows) {
  struct Case {
    const char* What;
    int Entry;
    std::function<void()> Arrange;
    bool Selected, Down;
    // The expected index of the items-visible combo, which equals the iv constant of the category,
    // or -1 when no category is selected.
    int ItemsVisible;
    bool Delete;
  } cases[] = {
      {"nothing selected", -1, nullptr, false, false, -1, false},
      {"a visible category", 0, nullptr, true, true, ivAlways, true},
      {"a hidden category, its items in customizing", 1,
       [this] {
         Manager->SetCategoryVisible(1, false);
         Manager->SetCategoryItemsVisible(1, ivInCustomizing);
       },
       true, false, ivInCustomizing, true},
      {"an item that may not be deleted", 0, [this] { Designer.Kept = {Layouts}; }, true, true, ivAlways,
       false},
      {"the only category", 0,
       [this] {
         // The higher index goes first, so that 1 still means Signals in the second call. The
         // deletions are not undone, which is why this case stands last.
         Manager->Categories()->Delete(2);
         Manager->Categories()->Delete(1);
       },
       true, true, ivAlways, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Arranged before opening, so that the dialog fills its lists from the changed manager.
    if (c.Arrange) c.Arrange();
    ASSERT_NE(Open(), nullptr);
    SelectCategory(c.Entry);
    Dialog->CategoriesPopupMenu->OnPopup(Dialog->CategoriesPopupMenu);
    EXPECT_TRUE(Dialog->CategoriesAdd->Enabled());
    EXPECT_EQ(Dialog->CategoriesInsert->Enabled(), c.Selected);
    EXPECT_EQ(Dialog->CategoriesRename->Enabled(), c.Selected);
    EXPECT_EQ(Dialog->CategoriesVisible->Enabled(), c.Selected);
    EXPECT_EQ(Dialog->CategoriesVisible->Down(), c.Down);
    EXPECT_EQ(Dialog->CategoriesItemsVisible->Enabled(), c.Selected);
    EXPECT_EQ(Dialog->CategoriesItemsVisible->ItemIndex(), c.ItemsVisible);
    EXPECT_EQ(Dialog->CategoriesDelete->Enabled(), c.Delete);
    Manager->SetCustomizing(false);
    // Cleared so that the next case, the only category, finds Delete disabled for its own reason
    // and not because Layouts is still kept.
    Designer.Kept.clear();
  }
}

// One dialog serves all cases here, as they change nothing but the selection and the designer's
// kept list.
TEST_F(BarCustomizationFormCommandsTest, TheCommandsPopupTakesItsActionsEnabling) {
  struct Case {
    const char* What;
    int Category;
    std::vector<int> Selected;
    bool Kept;
    // Moving up is off when the selection is a block at the top, moving down when it is a block at
    // the bottom. {0, 2} touches both ends but has a gap, so both stay on, while {0, 1, 2} turns
    // both off. The sub-menu editor needs a single selected command that has links of its own.
    bool Delete, Clear, MoveUp, MoveDown, SubMenu;
  } cases[] = {
      {"nothing selected", 0, {}, false, false, true, true, true, false},
      {"the first command, a button", 0, {0}, false, true, true, false, true, false},
      {"a sub-item", 0, {1}, false, true, true, true, true, true},
      {"the last command, a container item", 0, {2}, false, true, true, true, false, true},
      {"two commands, not one block", 0, {0, 2}, false, true, true, true, true, false},
      {"all of them", 0, {0, 1, 2}, false, true, true, false, false, false},
      {"one that may not be deleted", 0, {1}, true, false, false, true, true, true},
      {"an empty category", 2, {}, false, false, false, true, true, false},
  };
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Assigns one copy of Layouts or none, so the list is set or emptied in a single call. A kept
    // command in the category turns off Clear as well as Delete.
    Designer.Kept.assign(c.Kept ? 1 : 0, Layouts);
    // The category comes first, because it refills the list in which the commands are then
    // selected.
    SelectCategory(c.Category);
    SelectCommands(c.Selected);
    Dialog->CommandsPopupMenu->OnPopup(Dialog->CommandsPopupMenu);
    EXPECT_TRUE(Dialog->CommandsAdd->Enabled());
    EXPECT_EQ(Dialog->CommandsDelete->Enabled(), c.Delete);
    EXPECT_EQ(Dialog->CommandsClear->Enabled(), c.Clear);
    EXPECT_EQ(Dialog->CommandsMoveUp->Enabled(), c.MoveUp);
    EXPECT_EQ(Dialog->CommandsMoveDown->Enabled(), c.MoveDown);
    EXPECT_EQ(Dialog->CommandsSubMenuEditor->Enabled(), c.SubMenu);
    EXPECT_EQ(Dialog->aSubMenuEditor->Enabled(), c.SubMenu);
  }
}

TEST_F(BarCustomizationFormCommandsTest, CategoriesAreAddedInsertedAndRenamedThroughTheNameDialog) {
  ASSERT_NE(Open(1), nullptr);
  TListBox* list = Dialog->lbCategories;

  AnswerNameDialog("Inputs");
  Choose(Dialog->CategoriesAdd);
  EXPECT_EQ(DialogCaption, "Add Category");
  EXPECT_EQ(Categories(), (std::vector<String>{"Wall", "Signals", "Scenes", "Inputs"}));
  EXPECT_EQ(Entries(list), Categories());
  EXPECT_EQ(list->ItemIndex(), 3);
  // The new category is selected and has no commands yet, so the second list must have been
  // refilled too.
  EXPECT_TRUE(Entries(Dialog->lbItems).empty());

  // Inserted before the selected one, whose commands move along with it.
  SelectCategory(1);
  AnswerNameDialog("Outputs");
  Choose(Dialog->CategoriesInsert);
  EXPECT_EQ(DialogCaption, "Insert Category");
  EXPECT_EQ(Categories(), (std::vector<String>{"Wall", "Outputs", "Signals", "Scenes", "Inputs"}));
  EXPECT_EQ(Entries(list), Categories());
  EXPECT_EQ(list->ItemIndex(), 1);
  // Commands hold their category as an index. Outputs took index 1 and pushed Signals to 2, so its
  // commands must go from 1 to 2 or they would end up in Outputs.
  EXPECT_EQ(Hdmi->Category(), 2);
  EXPECT_EQ(Dvi->Category(), 2);

  SelectCategory(2);
  AnswerNameDialog("Sources");
  Choose(Dialog->CategoriesRename);
  EXPECT_EQ(DialogCaption, "Rename Category");
  // Renaming starts from the current name, which AnswerNameDialog recorded before typing over it.
  EXPECT_EQ(DialogText, "Signals");
  EXPECT_EQ(Categories(), (std::vector<String>{"Wall", "Outputs", "Sources", "Scenes", "Inputs"}));
  EXPECT_EQ(Entries(list), Categories());
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(Entries(Dialog->lbItems), (std::vector<String>{"Hdmi", "Dvi"}));

  // Cancel changes nothing.
  for (TdxBarButton* button : {Dialog->CategoriesAdd, Dialog->CategoriesInsert, Dialog->CategoriesRename}) {
    AnswerNameDialog("");
    Choose(button);
    // Shows that the dialog did open and was cancelled. Without this, a button that did nothing
    // would pass the checks below as well.
    EXPECT_TRUE(StepsDone());
  }
  EXPECT_EQ(Categories(), (std::vector<String>{"Wall", "Outputs", "Sources", "Scenes", "Inputs"}));
  EXPECT_EQ(Entries(list), Categories());
}

TEST_F(BarCustomizationFormCommandsTest, VisibilityAndItemsVisibilityOfACategoryAreSetFromThePopup) {
  ASSERT_NE(Open(1), nullptr);
  // Opening the popup loads the state of the selected category into its buttons, so the click
  // below turns a pressed button off.
  Dialog->CategoriesPopupMenu->OnPopup(Dialog->CategoriesPopupMenu);
  ASSERT_TRUE(Dialog->CategoriesVisible->Down());
  Dialog->CategoriesVisible->ClickFromKeyboard();
  EXPECT_FALSE(Manager->CategoryVisible(1));
  EXPECT_TRUE(Manager->CategoryVisible(0));
  // Changing the combo's index is what writes to the manager, here for the selected category 1.
  Dialog->CategoriesItemsVisible->SetItemIndex(ivNever);
  EXPECT_EQ(Manager->CategoryItemsVisible(1), ivNever);

  // Showing another category's state in the popup writes nothing.
  SelectCategory(0);
  Dialog->CategoriesPopupMenu->OnPopup(Dialog->CategoriesPopupMenu);
  EXPECT_EQ(Dialog->CategoriesItemsVisible->ItemIndex(), ivAlways);
  // Loading category 0 moved the combo from ivNever to ivAlways, the same kind of change that
  // wrote to the manager above. Category 1 must keep ivNever all the same.
  EXPECT_EQ(Manager->CategoryItemsVisible(1), ivNever);
  EXPECT_EQ(Manager->CategoryItemsVisible(0), ivAlways);
}

TEST_F(BarCustomizationFormCommandsTest, DeletingACategoryAsksAndTakesItsCommandsAlong) {
  ASSERT_NE(Open(0), nullptr);
  TListBox* list = Dialog->lbCategories;
  // Gives the designer a selected command inside the category, so that the test can see it kept on
  // Cancel and dropped on deletion.
  SelectCommands({1});
  const int items = Manager->ItemCount();

  // The Del key of the list asks as the popup's Delete does, though its button is off outside the menu.
  Asked::Answer = IDCANCEL;
  // Injected keys go to the focused control, so the list needs the focus for Del to reach it.
  list->SetFocus();
  platform::Headless()->InjectKey(VK_DELETE, true);
  platform::Headless()->InjectKey(VK_DELETE, false);
  Application->ProcessMessages();
  EXPECT_EQ(Asked::Texts, std::vector<String>{"Are you sure you want to delete the 'Wall' category?"});
  EXPECT_EQ(Categories(), (std::vector<String>{"Wall", "Signals", "Scenes"}));
  EXPECT_EQ(Manager->ItemCount(), items);
  EXPECT_EQ(Designer.Selection, std::vector<TPersistent*>{Layouts});

  Asked::Answer = IDOK;
  Choose(Dialog->CategoriesDelete);
  EXPECT_EQ(Categories(), (std::vector<String>{"Signals", "Scenes"}));
  EXPECT_EQ(Entries(list), Categories());
  // Power, Layouts and Presets go with their category.
  EXPECT_EQ(Manager->ItemCount(), items - 3);
  // Layouts no longer exists, so the designer may not go on holding a pointer to it.
  EXPECT_TRUE(Designer.Selection.empty());
  EXPECT_EQ(list->ItemIndex(), 0) << "the one that followed";
  // With Wall gone, Signals moves from index 1 to 0 and its commands are renumbered with it.
  EXPECT_EQ(Hdmi->Category(), 0);
  EXPECT_EQ(Entries(Dialog->lbItems), (std::vector<String>{"Hdmi", "Dvi"}));

  // Deleting the last selects the one before it.
  SelectCategory(1);
  Choose(Dialog->CategoriesDelete);
  EXPECT_EQ(Categories(), std::vector<String>{"Signals"});
  EXPECT_EQ(list->ItemIndex(), 0);

  // The only category stays, though the Del key reaches the handler without the popup.
  Asked::Texts.clear();
  // The answer is still IDOK, so a question raised here would lead to the deletion. The empty list
  // of texts shows that the handler turns back before asking.
  Dialog->CategoriesDeleteClick(nullptr);
  EXPECT_TRUE(Asked::Texts.empty());
  EXPECT_EQ(Categories(), std::vector<String>{"Signals"});
}

TEST_F(BarCustomizationFormCommandsTest, ClearingACategoryAsksWithItsNameAndDeletesEveryCommand) {
  ASSERT_NE(Open(1), nullptr);
  const int items = Manager->ItemCount();
  Asked::Answer = IDCANCEL;
  Choose(Dialog->CommandsClear);
  EXPECT_EQ(Asked::Texts, std::vector<String>{"Are you sure you want to delete all commands in the 'Signals' category?"});
  EXPECT_EQ(Manager->ItemCount(), items);

  Asked::Answer = IDOK;
  Choose(Dialog->CommandsClear);
  // Hdmi and Dvi are gone, and the three commands of Wall checked below are untouched.
  EXPECT_EQ(Manager->ItemCount(), items - 2);
  EXPECT_TRUE(Entries(Dialog->lbItems).empty());
  EXPECT_EQ(Manager->GetItemsByCategory(0).size(), 3u);
  // The enabling is worked out as the popup opens, so it has to be opened again to see that an
  // empty category cannot be cleared.
  Dialog->CommandsPopupMenu->OnPopup(Dialog->CommandsPopupMenu);
  EXPECT_FALSE(Dialog->CommandsClear->Enabled());
}

TEST_F(BarCustomizationFormCommandsTest, AnAddedCommandJoinsTheSelectedCategoryAndIsSelected) {
  ASSERT_NE(Open(1), nullptr);
  // Starts at -1, which is no entry of the combo. Capturing it by reference is fine, since the
  // step runs inside the Choose call below.
  int shownCategory = -1;
  WhileModal({[&] {
    auto* dialog = OpenForm<TdxBarItemAddEditor>();
    ASSERT_NE(dialog, nullptr);
    shownCategory = dialog->ComboBox2->ItemIndex();
    dialog->Edit1->SetText("Vga");
    dialog->Edit2->SetText("VGA");
    dialog->BOk->Click();
  }});
  Choose(Dialog->CommandsAdd);
  ASSERT_TRUE(StepsDone());
  EXPECT_EQ(shownCategory, 1);
  // The text typed in Edit1 has become the component's name, and the form is its owner, so it can
  // be found there.
  auto* item = dynamic_cast<TdxBarItem*>(Form->FindComponent("Vga"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Category(), 1);
  EXPECT_EQ(Designer.Selection, std::vector<TPersistent*>{item});
  EXPECT_EQ(Entries(Dialog->lbItems), (std::vector<String>{"Hdmi", "Dvi", "Vga"}));
}

TEST_F(BarCustomizationFormCommandsTest, CommandsMoveFromThePopup) {
  ASSERT_NE(Open(0), nullptr);
  SelectCommands({2});
  Choose(Dialog->CommandsMoveUp);
  // The order is now Power, Presets, Layouts. Positions are compared with each other and not with
  // fixed numbers, so other items in the manager's list do not matter.
  EXPECT_LT(Manager->ItemList()->IndexOf(Presets), Manager->ItemList()->IndexOf(Layouts));
  SelectCommands({0});
  Choose(Dialog->CommandsMoveDown);
  // Power was entry 0 and changed places with Presets, which gives Presets, Power, Layouts.
  EXPECT_GT(Manager->ItemList()->IndexOf(Power), Manager->ItemList()->IndexOf(Presets));
}

TEST_F(BarCustomizationFormCommandsTest, TheSubMenuEditorOpensOnTheCommandsPage) {
  ASSERT_NE(Open(0), nullptr);
  // Another page is put in front first, so that the check below can tell that opening the editor
  // brings the Commands page back.
  Dialog->PageControl->SetActivePage(Dialog->tsOptions);
  SelectCommands({1});
  Choose(Dialog->CommandsSubMenuEditor);
  ASSERT_NE(SubMenuEditorInstance, nullptr);
  // Compares pointers: the editor works on the item's own links and not on a copy.
  EXPECT_EQ(SubMenuEditorInstance->ItemLinks(), Layouts->ItemLinks());
  EXPECT_EQ(Dialog->PageControl->ActivePage(), Dialog->tsItems);

  // A container item's links too; leaving customizing mode closes the editor.
  SelectCommands({2});
  // Runs the action itself, without the popup, while the editor is still open on Layouts; the
  // instance must then show the links of Presets.
  Dialog->aSubMenuEditor->Execute();
  ASSERT_NE(SubMenuEditorInstance, nullptr);
  EXPECT_EQ(SubMenuEditorInstance->ItemLinks(), Presets->ItemLinks());
  Manager->SetCustomizing(false);
  EXPECT_EQ(SubMenuEditorInstance, nullptr);
}

TEST_F(BarCustomizationFormCommandsTest, PicturesOfThePopups) {
  const TdxBarManagerStyle styles[] = {bmsStandard, bmsFlat, bmsOffice11, bmsUseLookAndFeel};
  for (TdxBarManagerStyle style : styles) {
    // The style is set while no dialog is open, so each round opens a dialog that has the style
    // from the start.
    Manager->SetStyle(style);
    ASSERT_NE(Open(1), nullptr);
    SelectCommands({0});
    for (TdxBarPopupMenu* popup : {Dialog->CategoriesPopupMenu, Dialog->CommandsPopupMenu}) {
      const TPoint at = Dialog->lbCategories->ClientToScreen(TPoint{20, 20});
      popup->ShowForOwner(at.X, at.Y, 0, 0, false, nullptr, false, Dialog);
      auto* menu = dynamic_cast<TdxBarSubMenuControl*>(popup->MenuControl());
      ASSERT_NE(menu, nullptr);
      // The style's number and the popup's name go into the file name, so that no picture
      // overwrites another.
      SaveScreenArea("customize_popup_" + std::to_string(static_cast<int>(style)) + "_" + popup->Name() + ".png",
                     menu->BoundsRect(), 2);
      if (style == bmsStandard && popup == Dialog->CategoriesPopupMenu) {
        // The inset before the combo's caption is the menu's face, as beside "Delete" below it.
        const TRect combo = popup->ItemLinks()->Items(4)->Control()->ItemRect();
        const TRect del = popup->ItemLinks()->Items(5)->Control()->ItemRect();
        // Both samples are taken one pixel in from the left edge and halfway down their item, so
        // they differ in the item alone.
        const TPoint inset = menu->ClientToScreen(TPoint{combo.Left + 1, (combo.Top + combo.Bottom) / 2});
        const TPoint face = menu->ClientToScreen(TPoint{del.Left + 1, (del.Top + del.Bottom) / 2});
        EXPECT_EQ(ScreenPixel(inset.X, inset.Y), ScreenPixel(face.X, face.Y));
      }
      // Closed before the next popup is shown, so that the pictures do not overlap.
      menu->CloseUp();
    }
    Manager->SetCustomizing(false);
  }
}

}  // namespace
