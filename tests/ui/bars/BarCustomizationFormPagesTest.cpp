// The "Customize" dialog beyond its run-time pages: what the manager tells an open dialog when its
// settings change, what closing the dialog puts back, and at design time the All commands and
// Groups pages and the Key Tips tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/classes/Buttons.h"
#include "platform/classes/Menus.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Keys.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarCustomizationFormFixture.h"
#include "ui/bars/BarAddItemEditors.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubMenuEditor.h"

namespace {

using namespace bartest;
using namespace win;

// Opens the Customize dialog at run time or as a form designer would, works it with injected keys
// and clicks, and compares its controls with the bar manager and the designer's selection. A
// design-time test goes through OpenDesigning and ends with CloseDesigning, which undoes it. The
// input helpers turn client points into screen points and pump messages, so their effects can be
// checked as soon as they return. Changes made straight on the manager may need a pump of their
// own before the dialog shows them.
class BarCustomizationFormPagesTest : public BarCustomizationFormFixture {
 protected:
  void SetUp() override {
    BarCustomizationFormFixture::SetUp();
    // Without numbering, the designer returns the base name itself, and the second group added in
    // a test would ask for the name of the first.
    Designer.NumberNames = true;
  }
  // The dialog as the form designer opens it, on the page given.
  TdxBarCustomizationForm* OpenDesigning(TTabSheet* TdxBarCustomizationForm::*APage) {
    // Both are set before the dialog is opened, as it decides while opening whether its
    // design-time pages show.
    M->SetDesigning(true);
    M->SetDesigner(&Designer);
    TdxBarCustomizationForm* dialog = Open();
    if (dialog) {
      // The page is passed as a pointer to member because the dialog that holds it does not exist
      // until Open has returned.
      dialog->PageControl->SetActivePage(dialog->*APage);
      Pump();
    }
    return dialog;
  }
  void CloseDesigning() {
    // Customizing ends first, so the dialog closes while the designer and design mode are still in
    // place.
    M->SetCustomizing(false);
    M->SetDesigner(nullptr);
    M->SetDesigning(false);
  }
  // A key pressed with the focus in the control.
  static void Press(TWinControl* AControl, unsigned AKey, bool ACtrl = false) {
    // Injected keys go to the focused control. Ctrl is held around both the press and the release
    // of the key, so that the control sees the combination.
    AControl->SetFocus();
    if (ACtrl) platform::Headless()->InjectKey(VK_CONTROL, true);
    platform::Headless()->InjectKey(AKey, true);
    platform::Headless()->InjectKey(AKey, false);
    if (ACtrl) platform::Headless()->InjectKey(VK_CONTROL, false);
    Pump();
  }
  static void ClickAt(TControl* AControl, int X, int Y) {
    const TPoint p = AControl->ClientToScreen(TPoint{X, Y});
    // The pointer is moved first, because the button events carry no position of their own.
    platform::Headless()->InjectMouseMove(p.X, p.Y);
    platform::Headless()->InjectMouseButton(platform::kButtonLeft, true);
    platform::Headless()->InjectMouseButton(platform::kButtonLeft, false);
    Pump();
  }
  static void ClickEntry(TListBox* AList, int AIndex) {
    const RECT r = AList->ItemRect(AIndex);
    // Aims four pixels in from the left edge of the row and at half its height. The row has to be
    // scrolled into view.
    ClickAt(AList, r.left + 4, (r.top + r.bottom) / 2);
  }
  // The composed screen's pixel at a client point of the control (0x00RRGGBB).
  static std::uint32_t PixelOf(TControl* AControl, int X, int Y) {
    // Pending painting is finished first, or the pixel could come from an older picture.
    Pump();
    const TPoint p = AControl->ClientToScreen(TPoint{X, Y});
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = platform::Headless()->ComposeScreen(w, h);
    // The screen is stored row by row, so the point (5, 2) on a screen 800 wide is element 2 * 800
    // + 5 = 1605. The mask drops the top byte, which is not part of the colour. The point must lie
    // on the screen, as the index is not checked.
    return screen[static_cast<std::size_t>(p.Y) * w + p.X] & 0xFFFFFFu;
  }
};

TEST_F(BarCustomizationFormPagesTest, TheDesignTimePagesShowOnlyAtDesignTime) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->tsCommands->TabVisible());
  EXPECT_FALSE(dialog->tsGroups->TabVisible());
  EXPECT_FALSE(dialog->TabSheet1->TabVisible());
  // The run-time dialog has to be closed, so that the next call opens a new one in design mode.
  M->SetCustomizing(false);

  dialog = OpenDesigning(&TdxBarCustomizationForm::tsGroups);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->tsCommands->TabVisible());
  EXPECT_TRUE(dialog->tsGroups->TabVisible());
  EXPECT_FALSE(dialog->TabSheet1->TabVisible()) << "the Key Tips page stays hidden";
  CloseDesigning();
}

TEST_F(BarCustomizationFormPagesTest, AllCommandsListsMeasuredColumnsAndFollowsTheLinks) {
  TdxBarButton* power = NewButton("btnPower", "Power on");
  power->SetShortCut(TextToShortCut("Ctrl+P"));
  TdxBarButton* scene = NewButton("btnRecallScene", "Recall a stored scene");
  NewItem(M, "itmPlain");
  // Category -1 means the item belongs to none, so it must stay out of the list even with the
  // filter off.
  NewItem(M, "itmInternal", -1);
  TdxBarCustomizationForm* dialog = OpenDesigning(&TdxBarCustomizationForm::tsCommands);
  ASSERT_NE(dialog, nullptr);
  TListBox* list = dialog->LAllCommands;
  ASSERT_TRUE(dialog->CBShowCommandsWithShortCut->Checked());
  EXPECT_EQ(Entries(list), (std::vector<String>{"btnPower", "btnRecallScene"})) << "only items that may have a shortcut";

  // Each column is as wide as its widest text; the extent adds 10 between and around them.
  TControlCanvas canvas;
  // Measures with the list's own font, so that the widths can be compared to the pixel.
  canvas.SetControl(list);
  canvas.Font()->Assign(list->Font());
  const std::array<int, 4> widths = dialog->AllCommandsColumnWidths();
  EXPECT_EQ(widths[0], canvas.TextWidth("btnRecallScene"));
  EXPECT_EQ(widths[1], canvas.TextWidth("Recall a stored scene"));
  // Neither button is on a toolbar yet, so each row reads the same in this column.
  EXPECT_EQ(widths[2], canvas.TextWidth("0 link(s)"));
  EXPECT_EQ(widths[3], canvas.TextWidth(ShortCutToText(power->ShortCut())));
  // The 40 is 10 pixels for each of the four columns.
  EXPECT_EQ(list->ScrollWidth(), widths[0] + widths[1] + widths[2] + widths[3] + 40);

  // Lines after the first three columns; the last row's run on to the bottom of the list.
  const int line1 = widths[0] + 10, line3 = widths[0] + widths[1] + widths[2] + 30;
  const RECT last = list->ItemRect(1);
  for (int x : {line1, line3}) {
    // The point at height 3 lies in the first row, and the one two pixels above the lower edge
    // lies below the last row.
    EXPECT_EQ(PixelOf(list, x, 3), ScreenColor(clWindowText)) << x;
    EXPECT_EQ(PixelOf(list, x, list->ClientHeight() - 2), ScreenColor(clWindowText)) << x;
    // Two pixels further right the text colour must be gone, which shows a thin line and not a
    // filled area.
    EXPECT_NE(PixelOf(list, x + 2, list->ClientHeight() - 2), ScreenColor(clWindowText)) << x;
  }
  // Makes sure there is empty space below the last row. If the rows filled the list, the lower
  // samples would not show that the lines run on.
  EXPECT_GT(list->ClientHeight() - 2, last.bottom);
  SaveScreenArea("customize_design_all_commands.png", dialog->BoundsRect(), 1);

  // Unchecked, every item with a category shows.
  ClickAt(dialog->CBShowCommandsWithShortCut, 6, dialog->CBShowCommandsWithShortCut->Height() / 2);
  EXPECT_EQ(Entries(list), (std::vector<String>{"btnPower", "btnRecallScene", "itmPlain"}));

  // Links added on toolbars reach the link counts once the step is over.
  TdxBar* bar = AddToolbar<TdxBar>("Scenes", dsTop, 0, 100, 30);
  // Ten links make the text longer than "0 link(s)", so a column that was not measured again would
  // be seen.
  for (int i = 0; i < 10; ++i) bar->ItemLinks()->AddItem(scene);
  // The counts are not brought up to date as each link is added but when messages are next
  // handled, so the widths are read after this.
  Pump();
  EXPECT_EQ(dialog->AllCommandsColumnWidths()[2], canvas.TextWidth("10 link(s)"));
  CloseDesigning();
}

TEST_F(BarCustomizationFormPagesTest, AllCommandsDeletesBySelectionAndGivesBackTheLinkEvents) {
  int added = 0;
  // Set before the dialog opens, so that there is a handler for it to call while it is open and to
  // give back when it closes.
  M->OnItemLinkAdd = [&](TdxBarManager*, TdxBarItemLink*) { ++added; };
  NewButton("btnOne", "One");
  NewButton("btnTwo", "Two");
  NewButton("btnThree", "Three");
  TdxBarCustomizationForm* dialog = OpenDesigning(&TdxBarCustomizationForm::tsCommands);
  ASSERT_NE(dialog, nullptr);
  TListBox* list = dialog->LAllCommands;
  ClickEntry(list, 1);
  ASSERT_EQ(Designer.Selection, (std::vector<TPersistent*>{M->ItemByName("btnTwo")})) << "a click selects in the designer";
  Press(list, VK_DELETE);
  EXPECT_EQ(M->ItemByName("btnTwo"), nullptr);
  EXPECT_EQ(Entries(list), (std::vector<String>{"btnOne", "btnThree"}));
  // Entry 1 was deleted, so the one that moved up into its place is selected, in the designer too.
  EXPECT_EQ(Designer.Selection, (std::vector<TPersistent*>{M->ItemByName("btnThree")})) << "the entry that followed";

  // The designer's handler is called while the dialog shows and is its own again afterwards.
  TdxBar* bar = AddToolbar<TdxBar>("Scenes", dsTop, 0, 100, 30);
  bar->ItemLinks()->AddItem(M->ItemByName("btnOne"));
  // The dialog listens for new links itself while it is open, and must still pass the event on
  // exactly once.
  EXPECT_EQ(added, 1);
  CloseDesigning();
  bar->ItemLinks()->AddItem(M->ItemByName("btnThree"));
  // One more call after closing: a handler that was not given back would leave the count at 1.
  EXPECT_EQ(added, 2);
}

TEST_F(BarCustomizationFormPagesTest, GroupsAreAddedNamedMovedAndDeleted) {
  TdxBarCustomizationForm* dialog = OpenDesigning(&TdxBarCustomizationForm::tsGroups);
  ASSERT_NE(dialog, nullptr);
  TListBox* groups = dialog->lbGroups;
  // There is no group to add an item to, so the action stays off until the first group is made and
  // selected.
  EXPECT_FALSE(dialog->aAddGroupItem->Enabled()) << "no group selected";
  Press(groups, VK_INSERT);
  Press(groups, VK_INSERT);
  ASSERT_EQ(M->GroupCount(), 2);
  EXPECT_EQ(M->Groups(1)->Name(), "dxBarGroup2");
  // The form owns the new group, not the dialog, so closing the dialog does not take the group
  // away.
  EXPECT_EQ(M->Groups(1)->Owner(), Form);
  EXPECT_EQ(Entries(groups), (std::vector<String>{"dxBarGroup1", "dxBarGroup2"}));
  EXPECT_TRUE(groups->Selected(1));
  EXPECT_EQ(Designer.Selection, (std::vector<TPersistent*>{M->Groups(1)}));
  EXPECT_TRUE(dialog->aAddGroupItem->Enabled());
  EXPECT_FALSE(dialog->aMoveDownGroup->Enabled()) << "the last entry is selected";

  // Rows are as high as the bold text and two more.
  TFont bold;
  // Only the style differs from the list's font, so the expected height follows whatever font the
  // list has.
  bold.Assign(groups->Font());
  bold.SetStyle(TFontStyles{fsBold});
  TControlCanvas canvas;
  canvas.SetControl(groups);
  canvas.Font()->Assign(&bold);
  const RECT row = groups->ItemRect(0);
  EXPECT_EQ(row.bottom - row.top, canvas.TextHeight("Qq") + 2);

  // Ctrl+Up moves the selected group and not just the selection: dxBarGroup2 goes from entry 1 to
  // 0 and stays selected.
  Press(groups, VK_UP, true);
  EXPECT_EQ(M->Groups(0)->Name(), "dxBarGroup2");
  EXPECT_EQ(Entries(groups), (std::vector<String>{"dxBarGroup2", "dxBarGroup1"}));
  EXPECT_TRUE(groups->Selected(0));
  EXPECT_FALSE(dialog->aMoveUpGroup->Enabled());

  // The moved group, now entry 0, is still the selected one, so dxBarGroup2 is deleted and
  // dxBarGroup1 remains.
  Press(groups, VK_DELETE);
  ASSERT_EQ(M->GroupCount(), 1);
  EXPECT_EQ(Entries(groups), (std::vector<String>{"dxBarGroup1"}));
  EXPECT_EQ(Designer.Selection, (std::vector<TPersistent*>{M->Groups(0)}));
  CloseDesigning();
}

TEST_F(BarCustomizationFormPagesTest, GroupItemsAreAddedThroughTheDialogRemovedAndMoved) {
  TdxBarButton* power = NewButton("btnPower", "Power");
  TdxBarButton* scene = NewButton("btnScene", "Scene");
  TdxBarButton* input = NewButton("btnInput", "Input");
  // Made before grpWall, so it is entry 0 of the groups list and grpWall is entry 1, the one
  // clicked below.
  TdxBarGroup* nested = M->AddGroup();
  nested->SetName("grpNested");
  TdxBarGroup* group = M->AddGroup();
  group->SetName("grpWall");
  TdxBarCustomizationForm* dialog = OpenDesigning(&TdxBarCustomizationForm::tsGroups);
  ASSERT_NE(dialog, nullptr);
  ClickEntry(dialog->lbGroups, 1);
  ASSERT_EQ(dialog->SelectedGroup(), group);

  // Queued before the action runs, because Execute does not return until the chooser has been
  // closed. Capturing by reference is therefore fine.
  WhileModal({[&] {
    auto* chooser = OpenForm<TfrmAddGroupItems>();
    ASSERT_NE(chooser, nullptr);
    TListBox* rows = chooser->lbGroupItems;
    for (int i = 0; i < rows->Items()->Count(); ++i) {
      const String& text = rows->Items()->Strings(i);
      // The chooser lists groups by name but items by caption, hence "Power" here and "btnPower"
      // in the members list later. Every other row is cleared.
      rows->SetSelected(i, text == "grpNested" || text == "Power" || text == "Scene" || text == "Input");
    }
    chooser->btnOK->Click();
  }});
  dialog->aAddGroupItem->Execute();
  Application->OnIdle = nullptr;
  TListBox* members = dialog->lbGroupItems;
  ASSERT_EQ(group->Count(), 4);
  EXPECT_EQ(Entries(members), (std::vector<String>{"grpNested", "btnPower", "btnScene", "btnInput"}));
  EXPECT_EQ(dialog->SelectedGroupItems()->Count(), 4) << "the added entries are selected";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(members->Selected(i)) << i;
  SaveScreenArea("customize_design_groups.png", dialog->BoundsRect(), 1);

  // Removing takes the entry out of the group only; the entry that followed is selected.
  ClickEntry(members, 1);
  Press(members, VK_DELETE);
  EXPECT_EQ(Entries(members), (std::vector<String>{"grpNested", "btnScene", "btnInput"}));
  EXPECT_EQ(M->ItemByName("btnPower"), power) << "the item stays";
  EXPECT_EQ(group->IndexOf(power), -1);
  ASSERT_EQ(dialog->SelectedGroupItems()->Count(), 1);
  // The scene button has moved up into entry 1, where the removed one was.
  EXPECT_EQ(dialog->SelectedGroupItems()->Items(0), scene);

  // Ctrl+Down swaps the scene button at entry 1 with the input button at entry 2. The group's own
  // order changes with the list.
  Press(members, VK_DOWN, true);
  EXPECT_EQ(Entries(members), (std::vector<String>{"grpNested", "btnInput", "btnScene"}));
  EXPECT_EQ(group->IndexOf(input), 1);
  EXPECT_TRUE(members->Selected(2));
  // The selected entry is now the last one, so there is nowhere further down to go.
  EXPECT_FALSE(dialog->aMoveDownGroupItem->Enabled());
  CloseDesigning();
}

TEST_F(BarCustomizationFormPagesTest, TheKeyTipsTreeHoldsTheVisibleObjectsOfTheMainMenu) {
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->tvKeyTips->Items()->Count(), 0) << "no main menu, no root";
  // Closed before the main menu is made, so that the second dialog builds its tree with the bar in
  // place.
  M->SetCustomizing(false);

  TdxBar* menu = AddToolbar<TdxBar>("Main", dsTop, 3, 200, 30);
  menu->SetIsMainMenu(true);
  Pump();
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TTreeNode* root = dialog->tvKeyTips->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  // The root is named after the class of the bar's control and not after the bar's caption.
  EXPECT_EQ(root->Text(), menu->Control()->ClassName());

  // Made while customizing starts, the tree has only what was visible then; filled again once the
  // bar is laid out, it holds the buttons below the bar, and not the hidden caption buttons.
  dialog->LocalizeCaptions();
  // Filling the tree again replaces its nodes, so the root fetched earlier must not be used any
  // more.
  root = dialog->tvKeyTips->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  // One root for the bar and one node for each of its three buttons.
  ASSERT_EQ(dialog->tvKeyTips->Items()->Count(), 4);
  for (int i = 0; i < root->Count(); ++i) EXPECT_EQ(root->Item(i)->Text(), "TdxBarButtonControl");
}

TEST_F(BarCustomizationFormPagesTest, TheManagersSettingsReachTheOpenDialog) {
  M->SetStyle(bmsOffice11);
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // A premise of the test: the box must start checked, or the change below would prove nothing.
  ASSERT_TRUE(dialog->CBMenusShowRecentItemsFirst->Checked());

  M->SetMenusShowRecentItemsFirst(false);
  EXPECT_FALSE(dialog->CBMenusShowRecentItemsFirst->Checked());
  // The delay setting has no meaning when recent items are not shown first, so its box is disabled
  // along with the change.
  EXPECT_FALSE(dialog->CBShowFullMenusAfterDelay->Enabled());
  M->SetShowFullMenusAfterDelay(false);
  EXPECT_FALSE(dialog->CBShowFullMenusAfterDelay->Checked());
  M->SetMenuAnimations(maFade);
  // The combo's entries stand in the order of the enumeration, so the value serves as the index.
  EXPECT_EQ(dialog->ComboBoxMenuAnimationsEx->ItemIndex(), static_cast<int>(maFade));

  EXPECT_FALSE(dialog->BHelp->Visible());
  M->SetShowHelpButton(true);
  EXPECT_TRUE(dialog->BHelp->Visible());
  TBitmap glyph;
  glyph.SetSize(16, 16);
  M->SetHelpButtonGlyph(&glyph);
  // The glyph is read by its property name, which gives a plain object, so it is cast and checked
  // for null before use.
  auto* shown = dynamic_cast<TBitmap*>(GetObjectProp(dialog->BHelp, "Glyph"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 16);

  // A new style brings the other options panel and the list colours of the new look.
  M->SetStyle(bmsStandard);
  EXPECT_TRUE(dialog->StandardOptionsPanel->Visible());
  EXPECT_FALSE(dialog->EnhancedOptionsPanel->Visible());
  EXPECT_EQ(dialog->BarManager1->Style(), bmsStandard);
  M->SetStyle(bmsFlat);
  EXPECT_EQ(dialog->lbItems->Color(), clWindow);

  // The dialog's own manager takes the look too, without telling the dialog again.
  EXPECT_EQ(dialog->BarManager1->CustomizingForm(), nullptr);
}

TEST_F(BarCustomizationFormPagesTest, ClosingTheDialogFreesTheSubMenuEditor) {
  auto* menu = new TdxBarPopupMenu(Form);
  // The menu was made in code and is tied to the manager by hand, before its links are filled.
  menu->SetBarManager(M);
  auto* button = new TdxBarButton(Form);
  button->SetCaption("Recall scene");
  menu->ItemLinks()->AddItem(button);
  // Customizing is turned on first, since the editor's life is meant to end with it.
  ASSERT_NE(Open(), nullptr);
  ShowSubMenuEditor(menu->ItemLinks());
  Pump();
  ASSERT_NE(SubMenuEditorInstance, nullptr);

  M->SetCustomizing(false);
  // The global pointer must be null again and not merely point to a closed window, as other code
  // tests it to see whether an editor is open.
  EXPECT_EQ(SubMenuEditorInstance, nullptr);
  EXPECT_FALSE(IsCustomizationFormOpen());
}

}  // namespace
