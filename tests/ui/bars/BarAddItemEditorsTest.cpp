// The add-item and add-group-items dialogs, driven inside their modal loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/classes/Lists.h"
#include "tests/support/DroppedList.h"
#include "tests/ui/bars/BarEditorFormsFixture.h"
#include "ui/bars/BarAddItemEditors.h"
#include "ui/bars/BarButton.h"
#include "ui/bars/BarComponents.h"
#include "ui/bars/BarUnit.h"

namespace {

using namespace win;

using BarAddItemDialogTest = BarEditorFormsFixture;

TEST_F(BarAddItemDialogTest, AnOutOfRangeCategorySelectsTheFirstAndTheFirstKindIsProposed) {
  Manager->Categories()->Add("Wall");
  Manager->Categories()->Add("Signals");
  TdxBarItemList* classes = BarItemClasses();
  ASSERT_GT(classes->ListedCount(), 0);
  const String firstKind = classes->ListedItemClass(0)->ClassName();
  // With the manager's own "Default" and the two names added above, the valid indices are 0 to 2.
  // So -1 and 99 lie outside and come back as 0, while 2 is kept.
  for (const auto& [asked, selected] : {std::pair{-1, 0}, {99, 0}, {2, 2}}) {
    SCOPED_TRACE(asked);
    // The step is handed over before the dialog is shown, because ShowAddItemDialog returns only
    // after its modal loop ends. The step has to close the dialog itself, here by Cancel.
    WhileModal({[&] {
      auto* dialog = OpenForm<TdxBarItemAddEditor>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Caption(), "Add New Bar Item");
      EXPECT_EQ(dialog->ComboBox2->Items()->Count(), 3);
      EXPECT_EQ(dialog->ComboBox2->ItemIndex(), selected);
      EXPECT_EQ(dialog->ComboBox1->Items()->Count(), classes->ListedCount());
      EXPECT_EQ(dialog->ComboBox1->Text(), firstKind);
      EXPECT_EQ(dialog->Edit1->Text(), Manager->GetUniqueItemName(classes->ListedItemClass(0)));
      if (asked == 2) SaveScreenArea("bar_add_item_dialog.png", dialog->BoundsRect(), 2);
      dialog->BCancel->Click();
    }});
    EXPECT_EQ(ShowAddItemDialog(Manager, asked), nullptr);
    // Without this check a dialog that never opened would pass too, since the call returns nullptr
    // in that case as well.
    EXPECT_TRUE(StepsDone());
  }
}

TEST_F(BarAddItemDialogTest, ANameThatCannotBeSetKeepsTheDialogOpenWithANewProposal) {
  Manager->Categories()->Add("Wall");
  auto* taken = new TdxBarButton(Form);
  taken->SetName("Taken");
  // Counted after "Taken" exists, so the refused attempt has to bring the count back to this
  // number and the accepted one has to end at one more.
  const int items = Manager->ItemCount();
  String proposed;
  // The first step presses OK with a name already used by a component of the same owner, the form.
  // The second step gets its turn only because the loop goes on after that, and it keeps the new
  // proposal for the comparison with the finished item.
  WhileModal({[&] {
                auto* dialog = OpenForm<TdxBarItemAddEditor>();
                dialog->Edit1->SetText("Taken");
                dialog->BOk->Click();
              },
              [&] {
                auto* dialog = OpenForm<TdxBarItemAddEditor>();
                ASSERT_NE(dialog, nullptr);
                EXPECT_TRUE(dialog->Visible()) << "still open after the refused name";
                EXPECT_EQ(Manager->ItemCount(), items) << "the half-made item is gone";
                EXPECT_TRUE(Messages().empty());
                proposed = dialog->Edit1->Text();
                EXPECT_NE(proposed, "Taken");
                EXPECT_FALSE(proposed.empty());
                // Index 1 is "Wall", while the dialog was opened with 0. The category of the
                // finished item therefore shows that the choice is read from the combo box when OK
                // is pressed.
                dialog->ComboBox2->SetItemIndex(1);
                dialog->Edit2->SetText("Power on");
                dialog->BOk->Click();
              }});
  TdxBarItem* item = ShowAddItemDialog(Manager, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name(), proposed);
  EXPECT_EQ(item->Category(), 1);
  EXPECT_EQ(item->Caption(), "Power on");
  EXPECT_EQ(item->Owner(), Form);
  EXPECT_EQ(Manager->ItemCount(), items + 1);
}

// The category list is a combo box of the usual height: dropped, it shows each category up to
// eight and scrolls the rest.
TEST_F(BarAddItemDialogTest, TheCategoryListDropsARowForEachCategoryUpToEight) {
  // Both rounds use one manager and the loop below only adds, so the counts have to rise: the
  // first round fills up from 1 to 3, the second from 3 to 20.
  for (const auto& [categories, rows, scrollBar] : {std::tuple{3, 3, false}, std::tuple{20, 8, true}}) {
    SCOPED_TRACE(categories);
    // After the manager's own "Default".
    while (Manager->Categories()->Count() < categories) Manager->Categories()->Add("Wall " + std::to_string(Manager->Categories()->Count()));
    WhileModal({[&] {
      auto* dialog = OpenForm<TdxBarItemAddEditor>();
      ASSERT_NE(dialog, nullptr);
      TComboBox* combo = dialog->ComboBox2;
      ASSERT_EQ(combo->Items()->Count(), categories);
      RECT field;
      GetWindowRect(combo->Handle(), &field);
      Click((field.left + field.right) / 2, (field.top + field.bottom) / 2);
      Application->ProcessMessages();
      ASSERT_TRUE(SendMessage(combo->Handle(), CB_GETDROPPEDSTATE, 0, 0));
      int w = 0, h = 0;
      // The list is measured from the composed screen, so the test sees what is really drawn. The
      // reader passed on masks off the top byte to compare colours alone, and gives 0 for points
      // past the right or bottom edge instead of indexing beyond the pixels.
      const std::vector<std::uint32_t> screen = platform::Headless()->ComposeScreen(w, h);
      const testsupport::DroppedList list = testsupport::DroppedListOnScreen(
          [&](int X, int Y) { return X < w && Y < h ? screen[static_cast<std::size_t>(Y) * w + X] & 0xFFFFFFu : 0u; }, field);
      const auto itemH = static_cast<int>(SendMessage(combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
      // Two pixels come on top of the rows: with items 15 high, three rows give 47 and eight rows
      // give 122.
      EXPECT_EQ(list.height, rows * itemH + 2);
      EXPECT_EQ(list.scrollBar, scrollBar);
      TRect area = dialog->BoundsRect();
      // The dropped list may reach below the dialog, so the picture is extended to the list's end
      // plus a margin of 4.
      area.Bottom = std::max(area.Bottom, static_cast<int>(field.bottom) + list.height + 4);
      SaveScreenArea("bar_add_item_categories_" + std::to_string(categories) + ".png", area, 2);
      SendMessage(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
      dialog->BCancel->Click();
    }});
    EXPECT_EQ(ShowAddItemDialog(Manager, 0), nullptr);
    EXPECT_TRUE(StepsDone());
  }
}

// Three buttons and a group spread over four categories, two of which hold no button. Power is in
// the group from the start, and the tests expect the dialog to offer it all the same, but not to
// offer the group to itself.
class BarAddGroupItemsTest : public BarEditorFormsFixture {
 protected:
  void SetUp() override {
    BarEditorFormsFixture::SetUp();
    Manager->Categories()->Add("Wall");
    Manager->Categories()->Add("Empty");
    Manager->Categories()->Add("Signals");
    // After the manager's own "Default": 1 Wall, 2 Empty, 3 Signals.
    Power = NewButton("btnPower", "Power", 1);
    Scene = NewButton("btnScene", "Scene", 1);
    Hdmi = NewButton("btnHdmi", "HDMI", 3);
    Group = Manager->AddGroup();
    Group->SetName("grpWall");
    Group->Add(Power);
  }
  TdxBarButton* NewButton(const String& Name, const String& Caption, int Category) {
    auto* button = new TdxBarButton(Form);
    button->SetName(Name);
    button->SetCaption(Caption);
    button->SetCategory(Category);
    return button;
  }
  std::vector<String> Rows(TfrmAddGroupItems* Dialog) {
    std::vector<String> rows;
    for (int i = 0; i < Dialog->lbGroupItems->Items()->Count(); ++i) rows.push_back(Dialog->lbGroupItems->Items()->Strings(i));
    return rows;
  }

  TdxBarButton *Power = nullptr, *Scene = nullptr, *Hdmi = nullptr;
  TdxBarGroup* Group = nullptr;
};

TEST_F(BarAddGroupItemsTest, OneGroupListsOnlyTheCategoriesThatHaveItems) {
  WhileModal({[&] {
    auto* dialog = OpenForm<TfrmAddGroupItems>();
    ASSERT_NE(dialog, nullptr);
    // Strings are compared as the list box stores them, so a header carries its leading tilde.
    // "Default" and "Empty" have no items and get no header.
    EXPECT_EQ(Rows(dialog), (std::vector<String>{"~Wall", "Power", "Scene", "~Signals", "HDMI"}));
    dialog->btnCancel->Click();
  }});
  TList chosen;
  EXPECT_FALSE(ShowAddGroupItemsDialog(Group, &chosen));
  EXPECT_EQ(chosen.Count(), 0);
}

TEST_F(BarAddGroupItemsTest, OkReturnsTheChosenComponentsButNoHeaders) {
  // A second group is what brings up the "< Groups >" header. The group being filled, grpWall,
  // stays out of the list.
  TdxBarGroup* other = Manager->AddGroup();
  other->SetName("grpSignals");
  WhileModal({[&] {
    auto* dialog = OpenForm<TfrmAddGroupItems>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Rows(dialog),
              (std::vector<String>{"~< Groups >", "grpSignals", "~Wall", "Power", "Scene", "~Signals", "HDMI"}));
    // Rows 0 and 5 are headers; rows 1, 4 and 6 are grpSignals, Scene and HDMI. Five selected rows
    // must therefore come back as three components, in list order.
    for (int row : {0, 1, 4, 5, 6}) dialog->lbGroupItems->SetSelected(row, true);
    SaveScreenArea("bar_add_group_items_dialog.png", dialog->BoundsRect(), 2);
    TListBox* list = dialog->lbGroupItems;
    const POINT belowRows = list->ClientToScreen(POINT{20, list->ClientHeight() - 5});
    EXPECT_EQ(ScreenPixel(belowRows.x, belowRows.y), ScreenColor(clBtnFace))
        << "button face below the last row";
    dialog->btnOK->Click();
  }});
  TList chosen;
  EXPECT_TRUE(ShowAddGroupItemsDialog(Group, &chosen));
  ASSERT_EQ(chosen.Count(), 3);
  EXPECT_EQ(chosen.Items(0), other);
  EXPECT_EQ(chosen.Items(1), Scene);
  EXPECT_EQ(chosen.Items(2), Hdmi);
}

}  // namespace
