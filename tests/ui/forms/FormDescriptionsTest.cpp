// A form description per family of the library's controls that sets what a programmer's form sets:
// it loads, the control acts on what it read, and the control saves back to the very same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "platform/win/Keys.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/forms/FormText.h"
#include "ui/controls/ScrollBar.h"
#include "ui/editors/ComboBox.h"
#include "ui/editors/MaskEdit.h"
#include "ui/editors/Memo.h"
#include "ui/editors/PopupEdit.h"
#include "ui/editors/TextEdit.h"
#include "ui/pages/PCStandardPainter.h"
#include "ui/pages/PageControl.h"
#include "ui/pages/StatusBar.h"
#include "ui/panels/Button.h"
#include "ui/panels/Panel.h"

namespace {

using namespace win;

class FormDescriptionsTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = HiddenForm();
    AddHandlers(form);
  }

  // The descriptions are read into a form that is shown afterwards, as a program's forms are, so
  // that their controls come to show and paint.
  static TForm* HiddenForm() {
    auto* f = new TForm(Application, 0);
    f->SetBorderStyle(bsNone);
    f->SetBounds(0, 0, 600, 400);
    return f;
  }

  // The handlers the descriptions bind their events to, each leaving its name in the log.
  void AddHandlers(TForm* Form) {
    Form->RegisterHandler<void(TObject*, bool&)>("Editing", [this](TObject*, bool& CanEdit) {
      log.push_back("Editing");
      CanEdit = allowEditing;
    });
    Form->RegisterHandler<void(TObject*, TDragObject*&)>("StartDock",
                                                          [this](TObject*, TDragObject*&) { log.push_back("StartDock"); });
    Form->RegisterHandler<void(TObject*)>("Changed", [this](TObject*) { log.push_back("Changed"); });
    Form->RegisterHandler<void(TObject*)>("Resized", [this](TObject*) { log.push_back("Resized"); });
    Form->RegisterHandler<void(TObject*, TScrollCode, int&)>(
        "Scrolled", [this](TObject*, TScrollCode, int&) { log.push_back("Scrolled"); });
    Form->RegisterHandler<void(TObject*, int&, int&, bool&)>("CanResize", [this](TObject*, int&, int&, bool& Resize) {
      log.push_back("CanResize");
      Resize = false;
    });
    Form->RegisterHandler<void(TcxCustomTabControl*, TcxTab*, bool&)>(
        "DrawTab", [this](TcxCustomTabControl*, TcxTab*, bool&) { log.push_back("DrawTab"); });
  }

  // Reads Text, a single component, into the form; returns it by its name.
  template <class T>
  T* Load(const std::string& Text, const char* Name) {
    FormTextToComponent(InForm(Text), form);
    form->Show();
    Pump();
    return dynamic_cast<T*>(form->FindComponent(Name));
  }

  // The form saves every line Text set for component Name, and what it saves reads into another
  // form that saves it again to the very same text.
  void ExpectSavedBack(const std::string& Text, const std::string& Name) {
    const std::string saved = SavedText(form, Name);
    for (const std::string& line : TextLines(Text))
      EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line << " is not in\n" << saved;
    TForm* other = HiddenForm();
    AddHandlers(other);
    FormTextToComponent(InForm(saved, "Form2"), other);
    other->Show();
    Pump();
    EXPECT_EQ(SavedText(other, Name), saved);
    delete other;
  }

  TForm* form = nullptr;
  std::vector<std::string> log;
  bool allowEditing = false;
};

// ---- editors --------------------------------------------------------------------------------------------

TEST_F(FormDescriptionsTest, EditorsTakeTheirDragDockAndInputMethodSettingsAndAskBeforeEditing) {
  TextEditUnitStartup();
  MaskEditUnitStartup();
  MemoUnitStartup();
  ComboBoxUnitStartup();
  for (const char* cls : {"TcxTextEdit", "TcxMaskEdit", "TcxMemo", "TcxComboBox", "TcxPopupEdit"}) {
    SCOPED_TRACE(cls);
    const std::string text = std::string("object Editor: ") + cls +
                             "\n"
                             "  Left = 8\n"
                             "  Top = 8\n"
                             "  DragCursor = -21\n"
                             "  DragKind = dkDock\n"
                             "  DragMode = dmAutomatic\n"
                             "  ImeMode = imOpen\n"
                             "  ImeName = 'Pinyin'\n"
                             "  OnEditing = Editing\n"
                             "  OnStartDock = StartDock\n"
                             "  ParentCtl3D = False\n"
                             "  ParentShowHint = False\n"
                             "  Width = 121\n"
                             "end\n";
    auto* editor = Load<TcxCustomTextEdit>(text, "Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->DragCursor(), crHandPoint);
    EXPECT_EQ(editor->DragMode(), dmAutomatic);
    EXPECT_EQ(editor->ImeMode(), imOpen);
    EXPECT_EQ(editor->ImeName(), "Pinyin");
    // The kind of drag reaches the inner edit, which is what the mouse goes down on.
    ASSERT_NE(editor->InnerControl(), nullptr);
    EXPECT_EQ(editor->InnerControl()->DragKind(), dkDock);

    // A key that would change the value asks OnEditing first, and a refusal keeps the value.
    log.clear();
    allowEditing = false;
    editor->SetFocus();
    Pump();
    Type("x");
    EXPECT_EQ(log, std::vector<std::string>{"Editing"});
    EXPECT_EQ(editor->Text(), "");
    allowEditing = true;
    Type("y");
    EXPECT_EQ(editor->Text().substr(0, 1), "y");

    editor->SetEditValue(Variant());
    ExpectSavedBack(text, "Editor");
    delete editor;
  }
  ComboBoxUnitShutdown();
  MemoUnitShutdown();
  MaskEditUnitShutdown();
  TextEditUnitShutdown();
}

TEST_F(FormDescriptionsTest, AMaskedComboBoxTakesOnlyWhatItsMaskLets) {
  ComboBoxUnitStartup();
  const std::string text =
      "object Port: TcxComboBox\n"
      "  Left = 8\n"
      "  Top = 8\n"
      "  Properties.IgnoreMaskBlank = True\n"
      "  Properties.Items.Strings = (\n"
      "    '1200'\n"
      "    '9600')\n"
      "  Properties.MaskKind = emkRegExprEx\n"
      "  Properties.EditMask = '\\d+'\n"
      "  ParentCtl3D = False\n"
      "  ParentShowHint = False\n"
      "  Width = 121\n"
      "end\n";
  auto* combo = Load<TcxComboBox>(text, "Port");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Properties()->MaskKind(), emkRegExprEx);
  EXPECT_TRUE(combo->Properties()->IgnoreMaskBlank());
  combo->SetFocus();
  Pump();
  Type("4a8b0");
  EXPECT_EQ(combo->Text(), "480");
  combo->SetEditValue(Variant());
  ExpectSavedBack(text, "Port");
  ComboBoxUnitShutdown();
}

// ---- scroll bar -----------------------------------------------------------------------------------------

TEST_F(FormDescriptionsTest, AScrollBarKeepsItsFlatLookAndItsEvents) {
  const std::string text =
      "object Bar: TcxScrollBar\n"
      "  Left = 8\n"
      "  Top = 8\n"
      "  Width = 200\n"
      "  Height = 17\n"
      "  Ctl3D = False\n"
      "  ParentCtl3D = False\n"
      "  ParentShowHint = False\n"
      "  LookAndFeel.Kind = lfFlat\n"
      "  DragMode = dmAutomatic\n"
      "  OnChange = Changed\n"
      "  OnScroll = Scrolled\n"
      "end\n";
  auto* bar = Load<TcxScrollBar>(text, "Bar");
  ASSERT_NE(bar, nullptr);
  // The setting and the window both lose the 3-D look, and the parent no longer decides it.
  EXPECT_FALSE(bar->Ctl3D());
  EXPECT_FALSE(bar->TControl::Ctl3D());
  EXPECT_FALSE(bar->ParentCtl3D());
  EXPECT_EQ(bar->LookAndFeel()->Kind(), lfFlat);
  bar->SetPosition(30);
  EXPECT_EQ(log, std::vector<std::string>{"Changed"});
  bar->PerformScroll(scLineDown);
  EXPECT_EQ(log.back(), "Changed");
  EXPECT_NE(std::find(log.begin(), log.end(), "Scrolled"), log.end());
  bar->SetPosition(0);
  ExpectSavedBack(text, "Bar");
}

// ---- page control ---------------------------------------------------------------------------------------

TEST_F(FormDescriptionsTest, APageControlLaysItsTabsOutAsItsDescriptionSays) {
  PCPaintersUnitStartup();
  const std::string text =
      "object Pages: TcxPageControl\n"
      "  Left = 8\n"
      "  Top = 8\n"
      "  Width = 400\n"
      "  Height = 200\n"
      "  ActivePage = First\n"
      "  Options = [pcoAlwaysShowGoDialogButton, pcoCloseButton, pcoGradient, pcoGradientClientArea, "
      "pcoRedrawOnResize]\n"
      "  OwnerDraw = True\n"
      "  ParentColor = False\n"
      "  ParentShowHint = False\n"
      "  Style = 1\n"
      "  TabSlants.Kind = skCutCorner\n"
      "  TabWidth = 90\n"
      "  OnDrawTab = DrawTab\n"
      "  object First: TcxTabSheet\n"
      "    Caption = 'Input'\n"
      "    ParentColor = False\n"
      "  end\n"
      "  object Second: TcxTabSheet\n"
      "    Caption = 'Output'\n"
      "    ParentColor = False\n"
      "    DragMode = dmAutomatic\n"
      "  end\n"
      "end\n";
  auto* pages = Load<TcxPageControl>(text, "Pages");
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->Options().Contains(pcoCloseButton));
  EXPECT_EQ(pages->TabSlants()->Kind(), skCutCorner);
  ASSERT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Pages(1)->PageIndex(), 1);
  // Both tabs take the width the description gives, whatever their captions.
  TRect first = pages->Tabs()->Tab(0)->NormalRect();
  TRect second = pages->Tabs()->Tab(1)->NormalRect();
  EXPECT_EQ(first.Right - first.Left, second.Right - second.Left);
  EXPECT_GE(first.Right - first.Left, 90);
  ExpectSavedBack(text, "Pages");
  PCPaintersUnitShutdown();
}

// ---- status bar, framed panel and button ----------------------------------------------------------------

TEST_F(FormDescriptionsTest, AStatusBarTakesItsConstraintsAndDragSettings) {
  const std::string text =
      "object Status: TdxStatusBar\n"
      "  Left = 0\n"
      "  Top = 380\n"
      "  Width = 600\n"
      "  Height = 20\n"
      "  Constraints.MaxHeight = 24\n"
      "  DragKind = dkDock\n"
      "  DragMode = dmAutomatic\n"
      "  OnResize = Resized\n"
      "end\n";
  auto* bar = Load<TdxStatusBar>(text, "Status");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->DragKind(), dkDock);
  log.clear();
  bar->SetHeight(40);
  EXPECT_EQ(bar->Height(), 24);
  EXPECT_EQ(log, std::vector<std::string>{"Resized"});
  bar->SetHeight(20);
  ExpectSavedBack(text, "Status");
}

TEST_F(FormDescriptionsTest, AFramedPanelAndButtonTakeTheirDragAndResizeSettings) {
  const std::string panelText =
      "object Swatch: TRzPanel\n"
      "  Left = 8\n"
      "  Top = 8\n"
      "  Width = 100\n"
      "  Height = 60\n"
      "  About = 'v1'\n"
      "  DragCursor = -21\n"
      "  DragKind = dkDock\n"
      "  DragMode = dmAutomatic\n"
      "  OnCanResize = CanResize\n"
      "  OnStartDock = StartDock\n"
      "  ParentCtl3D = False\n"
      "  ParentShowHint = False\n"
      "end\n";
  auto* panel = Load<TRzPanel>(panelText, "Swatch");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->DragKind(), dkDock);
  // The handler refuses the new size.
  panel->SetWidth(150);
  EXPECT_EQ(log, std::vector<std::string>{"CanResize"});
  EXPECT_EQ(panel->Width(), 100);
  ExpectSavedBack(panelText, "Swatch");
  delete panel;

  const std::string buttonText =
      "object Apply: TRzButton\n"
      "  Left = 8\n"
      "  Top = 80\n"
      "  Width = 75\n"
      "  Height = 25\n"
      "  About = 'v1'\n"
      "  DragCursor = -21\n"
      "  DragMode = dmAutomatic\n"
      "  Caption = 'Apply'\n"
      "  OnStartDock = StartDock\n"
      "  ParentCtl3D = False\n"
      "  ParentShowHint = False\n"
      "end\n";
  auto* button = Load<TRzButton>(buttonText, "Apply");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->DragMode(), dmAutomatic);
  ExpectSavedBack(buttonText, "Apply");
}

}  // namespace
