// The "Customize" dialog on a sample form, driven by injected mouse and keys: the Toolbars page
// (listing, toggling, new, delete), the Commands page (categories, commands, description, dragging
// a command onto a toolbar), and at design time the deletion question for several toolbars and the
// moving and deleting of commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/ComCtrls.h"
#include "platform/system/Clock.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarDragScript.h"
#include "tests/ui/bars/BarCustomizationFormFixture.h"
#include "ui/bars/BarCheckableButton.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarEditorForms.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubItem.h"

namespace {

using namespace bartest;
using namespace win;

// Builds a sample form with toolbars and commands and works the dialog on it as a user would, by
// clicks, keys and a scripted drag. SetUp() prepares the screen and calls MakeSample(), and the
// tests then open the dialog and compare its lists, its actions and the selection with the
// manager's own state. The positions in Commands and the order of the toolbars are fixed by
// MakeSample(), and the expected values count on them. The derived design-time class reuses the
// same sample but gives the manager a designer, which changes what the dialog lists and how much
// can be selected. Time is virtual, so a test decides how far apart two clicks are.
class BarCustomizationFormToolbarsTest : public BarCustomizationFormFixture {
 protected:
  // The base set-up runs first, since the sample needs the form and the manager. The drag distance
  // is pinned to 4 pixels so that drags start alike on every machine, and the pointer is parked in
  // the corner so that it hovers over nothing by chance.
  void SetUp() override {
    BarCustomizationFormFixture::SetUp();
    SetSystemMetricOverride(SM_CXDRAG, 4);
    SetSystemMetricOverride(SM_CYDRAG, 4);
    Screen().InjectMouseMove(0, 0);
    MakeSample();
  }

  // A main menu, three toolbars of which one hidden, two categories of five commands each, the
  // last one a sub-item; everything as loaded with the form, so the toolbars are predefined.
  void MakeSample() {
    // Category 0 exists already and is only renamed, and "Edit" becomes category 1.
    M->Categories()->SetStrings(0, "File");
    M->Categories()->Add("Edit");
    const char* names[] = {"New", "Open", "Save", "Print", "Close", "Cut", "Copy", "Paste", "Undo"};
    for (int i = 0; i < 9; ++i) {
      auto* button = new TdxBarButton(Form);
      button->SetName(String("b") + names[i]);
      button->SetCaption(names[i]);
      button->SetDescription(String("Runs ") + names[i]);
      // New to Close, positions 0 to 4, go to "File", and Cut to Undo, positions 5 to 8, go to
      // "Edit". The sub-item added below is the fifth command there and has position 9.
      button->SetCategory(i < 5 ? 0 : 1);
      Commands.push_back(button);
    }
    Recent = new TdxBarSubItem(Form);
    Recent->SetName("siRecent");
    Recent->SetCaption("Recent");
    Recent->SetDescription("The recently used files");
    Recent->SetCategory(1);
    Recent->ItemLinks()->AddItem(Commands[1]);
    Commands.push_back(Recent);

    // The order of creation is the order in the manager's list: 0 to 3 for these four, so a
    // toolbar made later by a test gets index 4.
    MainMenu = NewBar("Main Menu", {Recent});
    MainMenu->SetIsMainMenu(true);
    Standard = NewBar("Standard", {Commands[0], Commands[1], Commands[2]});
    Formatting = NewBar("Formatting", {Commands[5], Commands[6]});
    Hidden = NewBar("Hidden", {Commands[7]});
    // Being hidden is what keeps the toolbar out of the run-time list. Being invisible is not
    // enough: "Formatting" stays listed after it is switched off.
    Hidden->SetHidden(true);
    Hidden->SetVisible(false);
    Pump();
  }
  // Makes a docked toolbar that starts without links and gets one for each item, in the order
  // given. Being predefined, it can be reset at run time but not renamed or deleted.
  TdxBar* NewBar(const String& ACaption, std::vector<TdxBarItem*> AItems) {
    TdxBar* bar = AddToolbar<TdxBar>(ACaption, dsTop, 0, 100, 30);
    for (TdxBarItem* item : AItems) bar->ItemLinks()->AddItem(item);
    bar->SetPredefined(true);
    return bar;
  }

  // The indexes come in ascending order, whatever order the entries were clicked in.
  static std::vector<int> SelectedEntries(TCustomListBox* AList) {
    std::vector<int> result;
    for (int i = 0; i < AList->Items()->Count(); ++i)
      if (AList->Selected(i)) result.push_back(i);
    return result;
  }
  // A click on an entry of a list, X pixels from its left; the clock moves on so that no two clicks
  // make a double-click.
  void ClickEntry(TCustomListBox* AList, int AIndex, int X, bool ACtrl = false) {
    Clock->Advance(1000);
    MoveToEntry(AList, AIndex, X);
    // Ctrl is held around the press and the release alone, so that it adds the entry to the
    // selection and does not affect later input.
    if (ACtrl) Screen().InjectKey(VK_CONTROL, true);
    Screen().InjectMouseButton(platform::kButtonLeft, true);
    Screen().InjectMouseButton(platform::kButtonLeft, false);
    if (ACtrl) Screen().InjectKey(VK_CONTROL, false);
    Pump();
  }
  // The entry's rectangle is in the list's client coordinates and has to be converted to screen
  // ones. The Pump() lets the list react to the hovering before a button goes down.
  void MoveToEntry(TCustomListBox* AList, int AIndex, int X) {
    const RECT r = AList->ItemRect(AIndex);
    const POINT p = AList->ClientToScreen(POINT{r.left + X, (r.top + r.bottom) / 2});
    Screen().InjectMouseMove(p.x, p.y);
    Pump();
  }
  // Clicks the middle of the control, after moving the clock on so that the click cannot pair with
  // the one before it.
  void ClickControl(TControl* AControl) {
    Clock->Advance(1000);
    const TPoint p = AControl->ClientToScreen(TPoint{AControl->Width() / 2, AControl->Height() / 2});
    Screen().InjectMouseMove(p.X, p.Y);
    Screen().InjectMouseButton(platform::kButtonLeft, true);
    Screen().InjectMouseButton(platform::kButtonLeft, false);
    Pump();
  }
  // The key goes to whatever has the focus. A caller that needs Ctrl with it presses and releases
  // Ctrl around this call.
  void Key(unsigned AKey) {
    Screen().InjectKey(AKey, true);
    Screen().InjectKey(AKey, false);
    Pump();
  }
  // Asks for both the property and a window really on the screen. HandleAllocated() is tested
  // before Handle() because reading the handle would create a missing window.
  static bool IsShown(TdxBar* ABar) {
    TdxBarControl* window = ABar->Control();
    return ABar->Visible() && window && window->HandleAllocated() && IsWindowVisible(window->Handle());
  }
  // The run-time selection of the dialog's stand-in designer.
  std::vector<TObject*> Selection() {
    // The manager fills a TList, which is copied to a vector so that a test can compare members
    // and order in one step.
    TList list;
    M->GetSelection(&list);
    std::vector<TObject*> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(static_cast<TObject*>(list.Items(i)));
    return result;
  }

  platform::ScopedVirtualClock Clock;
  TdxBar *MainMenu = nullptr, *Standard = nullptr, *Formatting = nullptr, *Hidden = nullptr;
  // The sample's commands by position, 0 to 8 for the buttons and 9 for Recent. Form owns the
  // objects, and the vector merely points to them.
  std::vector<TdxBarItem*> Commands;
  TdxBarSubItem* Recent = nullptr;
};

// ---- run time -------------------------------------------------------------------------------------

TEST_F(BarCustomizationFormToolbarsTest, TheToolbarsPageListsTheShownBarsAndTogglesThem) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->RunTimeSelectionController());
  // At run time the manager has no designer, so the dialog lends it its own selection controller.
  // Leaving customizing mode must take it away again, as the end of the test checks.
  EXPECT_EQ(M->Designer(), dialog->RunTimeSelectionController());
  TListBox* list = dialog->lbBarsList;
  EXPECT_EQ(Entries(list), (std::vector<String>{"Main Menu", "Standard", "Formatting"})) << "the hidden bar is not listed";
  EXPECT_EQ(list->ItemIndex(), 0) << "the first bar is selected";
  EXPECT_EQ(Selection(), (std::vector<TObject*>{MainMenu}));
  EXPECT_TRUE(dialog->aNewToolBar->Enabled());
  EXPECT_FALSE(dialog->aDeleteToolBar->Enabled()) << "a predefined bar cannot be deleted at run time";
  EXPECT_FALSE(dialog->aRenameToolBar->Enabled());
  EXPECT_TRUE(dialog->aResetToolBar->Enabled());

  // Half the entry's height from the left falls on the check square, which toggles the toolbar.
  // ItemHeight() + 20, used further down, falls on the caption.
  const int square = list->ItemHeight() / 2;
  ClickEntry(list, 2, square);
  EXPECT_FALSE(Formatting->Visible());
  EXPECT_FALSE(IsShown(Formatting));
  ClickEntry(list, 2, square);
  EXPECT_TRUE(IsShown(Formatting)) << "the second click shows it again";
  EXPECT_EQ(Selection(), (std::vector<TObject*>{Formatting})) << "the click selected the bar";

  // Earlier beeps are dropped so that the single one counted is the refusal to close the main
  // menu.
  Screen().ClearBeeps();
  ClickEntry(list, 0, square);
  EXPECT_TRUE(IsShown(MainMenu)) << "the main menu cannot be closed";
  EXPECT_EQ(Screen().Beeps().size(), 1u);

  ClickEntry(list, 1, list->ItemHeight() + 20);
  EXPECT_TRUE(IsShown(Standard)) << "a click on the caption only selects";
  // Space toggles the selected entry, so it works on "Standard", which the click on the caption
  // has just selected.
  Key(VK_SPACE);
  EXPECT_FALSE(IsShown(Standard));
  Key(VK_SPACE);
  EXPECT_TRUE(IsShown(Standard));
  EXPECT_FALSE(dialog->aDeleteToolBar->Enabled());
  EXPECT_TRUE(dialog->aResetToolBar->Enabled());

  // The dialog gives the manager its designer back.
  M->SetCustomizing(false);
  EXPECT_EQ(M->Designer(), nullptr);
}

TEST_F(BarCustomizationFormToolbarsTest, TheDialogIsHiddenAndShownWithItsOwner) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsWindowVisible(dialog->Handle()));
  // Hiding the owner must not end customizing mode: the same dialog is expected back when the form
  // is shown again.
  Form->Hide();
  Pump();
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  Form->Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(dialog->Handle()));
}

TEST_F(BarCustomizationFormToolbarsTest, NewNamesAToolbarAndDeletingItAsksByNameWhereCancelKeepsIt) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TListBox* list = dialog->lbBarsList;
  String shown;
  // The steps are handed over before the click, because ClickControl() does not return until the
  // modal name dialog has closed. Typing and accepting are separate steps, so that the typed text
  // has reached the edit by the time it is read.
  WhileModal({[&] {
    auto* ask = dynamic_cast<TdxBarNameEd*>(::Screen->ActiveForm());
    ASSERT_NE(ask, nullptr);
    // Backspace removes the proposed name, so the edit ends up with "Tools" and nothing else.
    Screen().InjectKey(VK_BACK, true);
    Screen().InjectKey(VK_BACK, false);
    Screen().InjectText("Tools");
  },
              [&] {
                auto* ask = dynamic_cast<TdxBarNameEd*>(::Screen->ActiveForm());
                ASSERT_NE(ask, nullptr);
                shown = ask->EName->Text();
                Screen().InjectKey(VK_RETURN, true);
                Screen().InjectKey(VK_RETURN, false);
              }});
  ClickControl(dialog->BBarNew);
  // Removes the idle handler, so that the steps cannot run again in a later message loop.
  Application->OnIdle = nullptr;
  EXPECT_EQ(shown, "Tools");
  ASSERT_EQ(M->Bars()->Count(), 5);
  TdxBar* tools = M->Bars()->Items(4);
  EXPECT_EQ(tools->Caption(), "Tools");
  ASSERT_EQ(Entries(list), (std::vector<String>{"Main Menu", "Standard", "Formatting", "Tools"}));
  // Fourth in the list but fifth in the manager, since "Hidden" takes index 3 there and is not
  // listed.
  EXPECT_EQ(list->ItemIndex(), 3) << "the new toolbar is the selected one";
  EXPECT_EQ(Selection(), (std::vector<TObject*>{tools}));
  // Answers the rename in place of the modal dialog: the caption is changed through the reference,
  // and true accepts it. The hook is cleared right after the click.
  M->ShowNameDialog = [](String& ACaption, bool) {
    ACaption = "Drawing";
    return true;
  };
  ClickControl(dialog->BBarRename);
  M->ShowNameDialog = nullptr;
  EXPECT_EQ(tools->Caption(), "Drawing") << "Rename right after New renames the new toolbar";
  EXPECT_EQ(MainMenu->Caption(), "Main Menu");

  ClickEntry(list, 3, list->ItemHeight() + 20);
  EXPECT_TRUE(dialog->aDeleteToolBar->Enabled());
  EXPECT_TRUE(dialog->aRenameToolBar->Enabled());
  EXPECT_FALSE(dialog->aResetToolBar->Enabled()) << "only a predefined bar resets";
  Key(VK_DELETE);
  ASSERT_EQ(Asked::Texts.size(), 1u);
  EXPECT_EQ(Asked::Texts[0], "Are you sure you want to delete the 'Drawing' toolbar?");
  EXPECT_EQ(Asked::Flags, static_cast<int>(MB_OKCANCEL | MB_ICONEXCLAMATION));
  EXPECT_EQ(M->Bars()->Count(), 5) << "Cancel deletes nothing";
  EXPECT_EQ(Entries(list).size(), 4u);

  // The same question is now answered with OK, which takes the count from 5 to 4. Until here the
  // toolbar was kept.
  Asked::Answer = IDOK;
  ClickControl(dialog->BBarDelete);
  EXPECT_EQ(M->Bars()->Count(), 4);
  EXPECT_EQ(Entries(list), (std::vector<String>{"Main Menu", "Standard", "Formatting"}));
  EXPECT_EQ(GetForegroundWindow(), dialog->Handle()) << "the dialog comes to the front";

  // A predefined bar takes no Del.
  ClickEntry(list, 1, list->ItemHeight() + 20);
  Key(VK_DELETE);
  // Still the two questions asked about "Drawing": on a predefined toolbar Del does not even ask.
  EXPECT_EQ(Asked::Texts.size(), 2u);
  EXPECT_EQ(M->Bars()->Count(), 4);
}

TEST_F(BarCustomizationFormToolbarsTest, TheCommandsPageListsTheCategorysCommandsAndDragsThemOntoToolbars) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->SetLeft(Form->Left() + Form->Width() + 4);  // beside the form, its toolbars in sight
  dialog->PageControl->SetActivePage(dialog->tsItems);
  Pump();
  TListBox* categories = dialog->lbCategories;
  TListBox* items = dialog->lbItems;
  EXPECT_EQ(Entries(categories), (std::vector<String>{"File", "Edit"}));
  EXPECT_EQ(categories->ItemIndex(), 0);
  EXPECT_EQ(Entries(items), (std::vector<String>{"bNew", "bOpen", "bSave", "bPrint", "bClose"}));
  EXPECT_EQ(dialog->CategoriesPopupButton, nullptr) << "no design-time buttons at run time";
  EXPECT_EQ(dialog->CategoriesPopupButtonPlace, nullptr);

  ClickEntry(categories, 1, 10);
  EXPECT_EQ(Entries(items), (std::vector<String>{"bCut", "bCopy", "bPaste", "bUndo", "siRecent"}));

  // The description follows the entry under the mouse and the one clicked.
  MoveToEntry(items, 4, 30);
  // Hovering alone is enough to change the description. The entry has not been clicked.
  EXPECT_EQ(dialog->DescriptionLabel->Caption(), "The recently used files");
  ClickEntry(items, 2, 30);
  EXPECT_EQ(dialog->DescriptionLabel->Caption(), "Runs Paste");
  // Picking a command does not drop the toolbar selected on the other page. Commands[7] is
  // "Paste", the third entry of "Edit" at position 5 + 2.
  EXPECT_EQ(Selection(), (std::vector<TObject*>{MainMenu, Commands[7]}));

  // Dragging "Paste" past the last button of the docked "Standard" adds a link there.
  RECT target;
  GetWindowRect(Standard->Control()->Handle(), &target);
  const int y = (target.top + target.bottom) / 2;
  Clock->Advance(1000);
  MoveToEntry(items, 2, 30);
  Screen().InjectMouseButton(platform::kButtonLeft, true);
  // About 10 pixels to the right of the press, more than the drag distance of 4, so this move
  // starts the drag.
  const POINT away = items->ClientToScreen(POINT{40, items->ItemRect(2).top + 11});
  Screen().InjectMouseMove(away.x, away.y);
  TDragScript script;
  // The steps run at set times while the drag is going on. The pointer reaches the toolbar 6
  // pixels from its right end, moves one pixel further and lets go. That is past the last button,
  // so the new link goes to the end, at index 3.
  script.At(10, [&] { Screen().InjectMouseMove(target.right - 6, y); })
      .At(20, [&] { Screen().InjectMouseMove(target.right - 5, y); })
      .At(30, [&] { Screen().InjectMouseButton(platform::kButtonLeft, false); });
  script.Run();
  Pump();
  ASSERT_EQ(Standard->ItemLinks()->Count(), 4);
  EXPECT_EQ(Standard->ItemLinks()->Items(3)->Item(), Commands[7]);
}

TEST_F(BarCustomizationFormToolbarsTest, PicturesOfTheFilledPages) {
  const TdxBarManagerStyle styles[] = {bmsStandard, bmsFlat, bmsOffice11, bmsUseLookAndFeel};
  for (TdxBarManagerStyle style : styles) {
    M->SetStyle(style);
    TdxBarCustomizationForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Puts the dialog against the right edge of the screen: on a screen 1024 wide, a dialog 400
    // wide gets 624 as its left.
    dialog->SetLeft(GetSystemMetrics(SM_CXSCREEN) - dialog->Width());
    Pump();
    const std::string name = std::to_string(static_cast<int>(style));
    for (TTabSheet* page : {dialog->tsToolbars, dialog->tsItems}) {
      dialog->PageControl->SetActivePage(page);
      // Hovering over the second entry fills the description, so that the picture shows "Runs
      // Open" there.
      if (page == dialog->tsItems) MoveToEntry(dialog->lbItems, 1, 30);
      Pump();
      SaveScreenArea("customize_" + name + "_" + page->Name() + ".png", dialog->BoundsRect(), 1);
    }
    M->SetCustomizing(false);
  }
}

// ---- design time ----------------------------------------------------------------------------------

class BarCustomizationFormDesignTimeTest : public BarCustomizationFormToolbarsTest {
 protected:
  // The sample is built before the manager is switched to design time. The designer must be in
  // place before a test opens the dialog, which then uses it and makes no selection controller of
  // its own.
  void SetUp() override {
    BarCustomizationFormToolbarsTest::SetUp();
    M->SetDesigning(true);
    Designer.NotifyDialog = true;
    M->SetDesigner(&Designer);
  }
  // The commands of the manager's list, in its order, as the positions of the sample's commands.
  std::vector<int> ItemOrder() {
    std::vector<int> result;
    for (int i = 0; i < M->ItemList()->Count(); ++i) {
      auto it = std::find(Commands.begin(), Commands.end(), M->ItemList()->Items(i));
      result.push_back(it == Commands.end() ? -1 : static_cast<int>(it - Commands.begin()));
    }
    return result;
  }
};

TEST_F(BarCustomizationFormDesignTimeTest, EveryToolbarIsListedAndSeveralSelectedAskInThePlural) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->RunTimeSelectionController(), nullptr);
  EXPECT_EQ(M->Designer(), &Designer);
  TListBox* list = dialog->lbBarsList;
  EXPECT_TRUE(list->MultiSelect());
  // At design time the hidden toolbar is listed too.
  EXPECT_EQ(Entries(list), (std::vector<String>{"Main Menu", "Standard", "Formatting", "Hidden"}));

  ClickEntry(list, 1, list->ItemHeight() + 20);
  ClickEntry(list, 2, list->ItemHeight() + 20, true);
  EXPECT_EQ(Designer.Selection, (std::vector<TPersistent*>{Standard, Formatting}));
  ASSERT_TRUE(dialog->aDeleteToolBar->Enabled());
  Key(VK_DELETE);
  ASSERT_EQ(Asked::Texts.size(), 1u);
  // With several toolbars selected the question names none of them. The count of 4 below shows
  // that it was asked before anything was deleted.
  EXPECT_EQ(Asked::Texts[0], "Are you sure you want to delete selected toolbars?");
  EXPECT_EQ(M->Bars()->Count(), 4);

  // The "... modify" buttons stand where the placeholders were and drop the two menus down.
  EXPECT_EQ(dialog->CategoriesPopupButtonPlace, nullptr);
  ASSERT_NE(dialog->CategoriesPopupButton, nullptr);
  ASSERT_NE(dialog->CommandsPopupButton, nullptr);
  EXPECT_EQ(dialog->CategoriesPopupButton->Caption(), "... modify");
  EXPECT_EQ(dialog->CategoriesPopupButton->DropDownMenu(), dialog->CategoriesPopupMenu);
  EXPECT_EQ(dialog->CommandsPopupButton->DropDownMenu(), dialog->CommandsPopupMenu);
  // The button starts 5 pixels after the label's right end: a label at 8 with a width of 60 puts
  // it at 73.
  EXPECT_EQ(dialog->CategoriesPopupButton->Left(),
            dialog->LabelCategories->Left() + dialog->LabelCategories->Width() + 5);
  EXPECT_EQ(dialog->CommandsPopupButton->Parent(), dialog->tsItems);
}

TEST_F(BarCustomizationFormDesignTimeTest, CommandsMoveAsOneBlockAndDeletingSelectsTheFollowingOne) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->PageControl->SetActivePage(dialog->tsItems);
  Pump();
  TListBox* items = dialog->lbItems;
  ASSERT_EQ(ItemOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(items->Items()->Count(), 5);

  // A block at the top stays there, and moving it up is disabled.
  ClickEntry(items, 0, 30);
  ClickEntry(items, 1, 30, true);
  EXPECT_EQ(SelectedEntries(items), (std::vector<int>{0, 1}));
  EXPECT_FALSE(dialog->aMoveUpItem->Enabled());
  EXPECT_TRUE(dialog->aMoveDownItem->Enabled());
  // Calls the handler directly although its action is disabled, so the handler itself must leave a
  // block at the top in place.
  dialog->aMoveItemExecute(dialog->aMoveUpItem);
  EXPECT_EQ(ItemOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Entries 2 and 4 moved up become one block from entry 1.
  ClickEntry(items, 2, 30);
  ClickEntry(items, 4, 30, true);
  EXPECT_EQ(SelectedEntries(items), (std::vector<int>{2, 4}));
  EXPECT_TRUE(dialog->aMoveUpItem->Enabled());
  // Ctrl stays down around Key(), which makes the Up key move the entries instead of the
  // selection.
  Screen().InjectKey(VK_CONTROL, true);
  Key(VK_UP);
  Screen().InjectKey(VK_CONTROL, false);
  Pump();
  // The block goes one place above its first entry, from 2 to 1, and the other selected entry
  // closes up behind it. Open and Print slide below, and the commands of "Edit" keep their places.
  EXPECT_EQ(ItemOrder(), (std::vector<int>{0, 2, 4, 1, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Entries(items), (std::vector<String>{"bNew", "bSave", "bClose", "bOpen", "bPrint"}));

  // Deleting "bSave" selects the entry that followed it.
  ClickEntry(items, 1, 30);
  Key(VK_DELETE);
  EXPECT_EQ(Entries(items), (std::vector<String>{"bNew", "bClose", "bOpen", "bPrint"}));
  // "bClose" has moved up into index 1, the place of the deleted entry. It is Commands[4], and the
  // designer's selection follows.
  EXPECT_EQ(SelectedEntries(items), (std::vector<int>{1}));
  EXPECT_EQ(Designer.Selection, (std::vector<TPersistent*>{Commands[4]}));

  // Del in the categories list asks for the category, not for what the popup buttons hold.
  // (A press on a category starts its drag at design time: the keys pick it.)
  dialog->lbCategories->SetFocus();
  // Down goes from "File" to "Edit", so the question below must name the second category.
  Key(VK_DOWN);
  ASSERT_EQ(dialog->lbCategories->ItemIndex(), 1);
  Key(VK_DELETE);
  // The last text may be read only if there is one, so an empty record ends the test here.
  ASSERT_FALSE(Asked::Texts.empty());
  EXPECT_EQ(Asked::Texts.back(), "Are you sure you want to delete the 'Edit' category?");
  // Both categories remain, as the question was not answered with OK.
  EXPECT_EQ(M->Categories()->Count(), 2);
}

}  // namespace
