/*
 * Builds a dialog from a textual form description and drives its page control, tree view and
 * toolbar with injected mouse and keyboard input. The fixture registers the classes and the text,
 * creates the form and shows it before each test. Events named in the text reach handlers on the
 * form, which count calls or record the selected node, and the tests compare these records with
 * the state of the controls. One test goes the other way and writes the tree back to text.
 */
#include "platform/classes/ComCtrls.h"

#include "platform/classes/ActnList.h"
#include "platform/classes/FormBinding.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "platform/win/Focus.h"
#include "platform/win/Keys.h"
#include "tests/platform/classes/FormFixture.h"
#include "tests/support/Artifacts.h"

namespace {

using formtest::FormTest;
using namespace win;

// The toolbar buttons name actions that are declared further down, in ActionList1, so references
// must be resolved after the whole text is read. Items.Nodes alternates a level and a caption:
// 'Save As' at level 2 belongs to the 'Save' before it, and the next 0 starts a new root, 'Edit'.
const char* kDialogForm = R"(object CommonForm: TCommonForm
  Left = 40
  Top = 40
  Caption = 'Customize'
  ClientHeight = 300
  ClientWidth = 400
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 400
    Height = 29
    ButtonWidth = 60
    ShowCaptions = True
    object tbAdd: TToolButton
      Left = 0
      Top = 0
      Action = aAdd
    end
    object tbSep: TToolButton
      Left = 60
      Top = 0
      Style = tbsSeparator
    end
    object tbLarge: TToolButton
      Left = 68
      Top = 0
      Action = aLarge
      Style = tbsCheck
    end
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 40
    Width = 380
    Height = 250
    ActivePage = tsCommands
    TabOrder = 1
    object tsToolbars: TTabSheet
      Caption = ' Toolbars '
      object Edit1: TEdit
        Left = 8
        Top = 8
        Width = 100
        Height = 21
        TabOrder = 0
      end
    end
    object tsCommands: TTabSheet
      Caption = ' &Commands '
      object tvKeys: TTreeView
        Left = 8
        Top = 8
        Width = 200
        Height = 150
        Items.Nodes = (
          0
          'File'
          1
          'Open'
          1
          'Save'
          2
          'Save As'
          0
          'Edit'
          1
          'Copy')
        TabOrder = 0
        OnChange = tvKeysChange
      end
    end
    object tsOptions: TTabSheet
      Caption = ' Options '
    end
  end
  object ActionList1: TActionList
    object aAdd: TAction
      Caption = '&Add'
      OnExecute = aAddExecute
    end
    object aLarge: TAction
      Caption = 'Large'
      OnExecute = aLargeExecute
    end
  end
end
)";

// The form class behind the description. Its name has to match the one in the text and the one
// passed to RegisterFormText.
class TCommonForm : public TForm {
  VW_CLASS(TCommonForm, TForm)
 public:
  explicit TCommonForm(TComponent* AOwner) : TForm(AOwner) {
    // Event handlers are found by name, so these strings must equal the OnExecute and OnChange
    // values in the description. They are registered in the constructor, before the description is
    // read into the form.
    formbinding::RegisterMember(*this, "aAddExecute", &TCommonForm::aAddExecute);
    formbinding::RegisterMember(*this, "aLargeExecute", &TCommonForm::aLargeExecute);
    formbinding::RegisterMember(*this, "tvKeysChange", &TCommonForm::tvKeysChange);
  }
  template <class T>
  T* Get(const char* name) {
    // Gives null both for an unknown name and for a component of another type.
    return dynamic_cast<T*>(FindComponent(name));
  }
  int adds = 0, larges = 0;
  std::vector<String> changes;

 private:
  void aAddExecute(TObject*) { ++adds; }
  void aLargeExecute(TObject* Sender) {
    ++larges;
    auto* a = static_cast<TAction*>(Sender);
    // Flips the action's own Checked; the button linked to it is expected to follow.
    a->SetChecked(!a->Checked());
  }
  // A null node means that nothing is selected any more, recorded as "-".
  void tvKeysChange(TObject*, TTreeNode* Node) { changes.push_back(Node ? Node->Text() : "-"); }
};

class ComCtrlsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Classes and form text must be registered before CreateForm, which looks them up to build the
    // components.
    RegisterClassesOf<TCommonForm, TActionList, TAction, TEdit>();
    formtest::RegisterFormText("TCommonForm", kDialogForm);
    Application->CreateForm(form);
    form->Show();
    Pump();
  }
  POINT Centre(TControl* c) { return At(c, c->Width() / 2, c->Height() / 2); }
  POINT TabCentre(TPageControl* pages, int tab) {
    // Takes the tab's rectangle as it is now, so the point stays right after tabs are hidden or
    // removed.
    RECT r = pages->TabRect(tab);
    return At(pages, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  POINT NodeCentre(TTreeView* tree, TTreeNode* node) {
    // With true the rectangle covers the node's text, where a click selects; with false it covers
    // the row.
    RECT r = tree->NodeRect(node, true);
    return At(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  TCommonForm* form = nullptr;
};

TEST_F(ComCtrlsTest, PagesComeFromTheDescriptionAndTurnByMouseAndKeyboard) {
  auto* pages = form->Get<TPageControl>("PageControl1");
  auto* toolbars = form->Get<TTabSheet>("tsToolbars");
  auto* commands = form->Get<TTabSheet>("tsCommands");
  auto* options = form->Get<TTabSheet>("tsOptions");
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->Pages(2), options);
  EXPECT_EQ(pages->ActivePage(), commands);
  EXPECT_TRUE(commands->Visible());
  EXPECT_FALSE(toolbars->Visible());
  // The sheets fill the area under the tabs.
  RECT display = pages->DisplayRect();
  EXPECT_EQ(commands->Left(), display.left);
  EXPECT_EQ(commands->Top(), display.top);
  EXPECT_EQ(commands->Width(), display.right - display.left);
  EXPECT_GT(display.top, pages->TabHeight());
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("comctrls-dialog.png")));

  int changes = 0;
  bool allow = true;
  // Both handlers capture locals by reference, so changing allow later decides what the next
  // OnChanging answers.
  pages->OnChange = [&](TObject*) { ++changes; };
  pages->OnChanging = [&](TObject*, bool& a) { a = allow; };

  ClickAt(TabCentre(pages, 0));
  EXPECT_EQ(pages->ActivePage(), toolbars);
  EXPECT_TRUE(pages->Focused());
  EXPECT_EQ(changes, 1);

  Key(VK_RIGHT);
  EXPECT_EQ(pages->ActivePage(), commands);
  Key(VK_LEFT);
  // From page 1 the first Left goes to page 0, and this one wraps to page 2.
  Key(VK_LEFT);  // round to the last page
  EXPECT_EQ(pages->ActivePage(), options);

  // Ctrl+Tab from a control on a page; the focus leaves the page that goes away.
  ClickAt(TabCentre(pages, 0));
  form->Get<TEdit>("Edit1")->SetFocus();
  Pump();
  // Edit1 sits on the page being hidden, so the focus cannot stay there and moves to the page
  // control itself.
  Chord(VK_CONTROL, VK_TAB);
  EXPECT_EQ(pages->ActivePage(), commands);
  EXPECT_TRUE(pages->Focused());

  // Alt and a tab's accelerator; OnChanging may refuse.
  pages->SetActivePage(options);
  Chord(VK_MENU, 'C');
  EXPECT_EQ(pages->ActivePage(), commands);
  // OnChanging now answers false, so the click on the third tab leaves the page as it was.
  allow = false;
  ClickAt(TabCentre(pages, 2));
  EXPECT_EQ(pages->ActivePage(), commands);

  // A hidden tab is passed over; freeing the active page shows the next one.
  allow = true;
  // A hidden tab gets index -1 and those after it move up, so commands goes from 1 to 0. The sheet
  // itself still counts as a page.
  toolbars->SetTabVisible(false);
  EXPECT_EQ(toolbars->TabIndex(), -1);
  EXPECT_EQ(commands->TabIndex(), 0);
  pages->SelectNextPage(true);
  // The first call goes from commands to options; this one wraps past the hidden toolbars back to
  // commands.
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePage(), commands);
  delete commands;
  EXPECT_EQ(pages->ActivePage(), options);
  // The hidden toolbars sheet and options remain.
  EXPECT_EQ(pages->PageCount(), 2);
}

TEST_F(ComCtrlsTest, TreeNodesComeFromTheDescriptionAndFollowMouseAndKeys) {
  auto* tree = form->Get<TTreeView>("tvKeys");
  TTreeNodes* items = tree->Items();
  // Items are numbered in reading order over all levels: 0 File, 1 Open, 2 Save, 3 Save As, 4
  // Edit, 5 Copy. Count of a node takes in just its direct children.
  ASSERT_EQ(items->Count(), 6);
  TTreeNode* file = items->Item(0);
  TTreeNode* save = items->Item(2);
  EXPECT_EQ(file->Count(), 2);
  EXPECT_EQ(save->Item(0)->Text(), "Save As");
  EXPECT_EQ(save->Item(0)->Level(), 2);
  EXPECT_EQ(items->Item(4)->Text(), "Edit");
  EXPECT_EQ(items->Item(4)->Parent(), nullptr);
  EXPECT_FALSE(file->Expanded());

  // The button column opens a node; a click on the text selects.
  RECT row = tree->NodeRect(file, false);
  // Half an indent from the left lands in the button column of a root node, clear of its text.
  // Opening a node this way must not select it.
  ClickAt(At(tree, tree->Indent() / 2 + 2, (row.top + row.bottom) / 2));
  EXPECT_TRUE(file->Expanded());
  EXPECT_EQ(tree->Selected(), nullptr);
  ClickAt(NodeCentre(tree, file->Item(0)));
  EXPECT_EQ(tree->Selected(), file->Item(0));
  EXPECT_TRUE(tree->Focused());

  Key(VK_DOWN);
  EXPECT_EQ(tree->Selected(), save);
  Key(VK_RIGHT);
  EXPECT_TRUE(save->Expanded());
  // Right on a closed node opens it, and on an open one steps to its first child. Left mirrors
  // this: from a child to its parent, then closing the parent.
  Key(VK_RIGHT);
  EXPECT_EQ(tree->Selected()->Text(), "Save As");
  Key(VK_LEFT);
  EXPECT_EQ(tree->Selected(), save);
  Key(VK_LEFT);
  EXPECT_FALSE(save->Expanded());
  // End goes to the last node in view. Edit is still closed, so that is Edit and not its child
  // Copy.
  Key(VK_END);
  EXPECT_EQ(tree->Selected()->Text(), "Edit");
  // The search for a node starting with "o" begins at Edit, the last one in view, and has to wrap
  // round to reach Open.
  Headless().InjectText("o");
  Pump();
  EXPECT_EQ(tree->Selected()->Text(), "Open");
  EXPECT_TRUE(Headless().SaveScreenshot(testsupport::ArtifactPath("comctrls-tree.png")));

  // Collapsing the parent of the selection selects the parent; deleting it leaves nothing selected.
  Key(VK_LEFT);
  EXPECT_EQ(tree->Selected(), file);
  // The Left before this moved from Open, which has no children, to File; this one closes File.
  Key(VK_LEFT);
  EXPECT_FALSE(file->Expanded());
  file->Delete();
  EXPECT_EQ(tree->Selected(), nullptr);
  // File took Open, Save and Save As with it: 6 - 4 = 2.
  EXPECT_EQ(items->Count(), 2);
  // One entry for each change of selection, in order. Opening and closing nodes adds none, and the
  // final "-" comes from deleting the selected File.
  EXPECT_EQ((form->changes), (std::vector<String>{"Open", "Save", "Save As", "Save", "Edit", "Open", "File", "-"}));
}

TEST_F(ComCtrlsTest, TreeNodesGoBackIntoAFormDescription) {
  auto* tree = form->Get<TTreeView>("tvKeys");
  tree->Items()->Item(0)->SetText("Datei");
  // The copy below is made without the form, so there would be no tvKeysChange for a written event
  // to refer to.
  tree->OnChange = nullptr;
  TMemoryStream binary;
  binary.WriteComponent(tree);
  binary.SetPosition(0);
  TStringStream text;
  ObjectBinaryToText(&binary, &text);
  EXPECT_NE(text.DataString().find("Items.Nodes = (\r\n    0\r\n    'Datei'"), String::npos)
      << text.DataString();
  // The copy is created with no owner, so the unique_ptr is what frees it.
  std::unique_ptr<TComponent> copy(FormTextToComponent(text.DataString(), nullptr));
  auto* nodes = static_cast<TTreeView*>(copy.get())->Items();
  ASSERT_EQ(nodes->Count(), 6);
  EXPECT_EQ(nodes->Item(0)->Text(), "Datei");
  // Parents are not written as such; they are rebuilt from the levels, which puts Save As under
  // Save again.
  EXPECT_EQ(nodes->Item(3)->Parent(), nodes->Item(2));
  EXPECT_EQ(nodes->Item(4)->Parent(), nullptr);
}

TEST_F(ComCtrlsTest, ToolButtonsRunTheirActionsAndFollowThem) {
  auto* bar = form->Get<TToolBar>("ToolBar1");
  auto* add = form->Get<TToolButton>("tbAdd");
  auto* large = form->Get<TToolButton>("tbLarge");
  ASSERT_EQ(bar->ButtonCount(), 3);
  // The description gives tbAdd no caption, so this one comes from its action.
  EXPECT_EQ(add->Caption(), "&Add");
  EXPECT_EQ(bar->Buttons(1)->Width(), TToolBar::SeparatorWidth);
  EXPECT_EQ(large->Left(), add->Width() + TToolBar::SeparatorWidth);

  ClickAt(Centre(add));
  EXPECT_EQ(form->adds, 1);
  // Released off the button: no click.
  Headless().InjectMouseMove(Centre(add).x, Centre(add).y);
  Pump();
  Headless().InjectMouseButton(1, true);
  Pump();
  // 100 pixels down is well outside the bar, 29 high, while the press began on the button.
  Headless().InjectMouseMove(Centre(add).x, Centre(add).y + 100);
  Pump();
  Headless().InjectMouseButton(1, false);
  Pump();
  EXPECT_EQ(form->adds, 1);

  // A check button goes down and its action's Checked follows (and leads).
  ClickAt(Centre(large));
  EXPECT_EQ(form->larges, 1);
  EXPECT_TRUE(large->Down());
  auto* aLarge = form->Get<TAction>("aLarge");
  EXPECT_TRUE(aLarge->Checked());
  // Now the change starts at the action, and the button must come up without a click.
  aLarge->SetChecked(false);
  EXPECT_FALSE(large->Down());

  // The accelerator of a shown caption clicks; a disabled action's button does not.
  Chord(VK_MENU, 'A');
  EXPECT_EQ(form->adds, 2);
  form->Get<TAction>("aAdd")->SetEnabled(false);
  EXPECT_FALSE(add->Enabled());
  ClickAt(Centre(add));
  // Neither the mouse nor Alt+A may run the disabled action, so the count stays at 2.
  Chord(VK_MENU, 'A');
  EXPECT_EQ(form->adds, 2);
}

}  // namespace
