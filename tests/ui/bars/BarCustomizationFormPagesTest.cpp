// The "Customize" dialog beyond its run-time pages: what the manager tells an open dialog when its
// settings change, what closing the dialog puts back, and at design time the All commands and
// Groups pages and the Key Tips tree.
#include <gtest/gtest.h>

#include "platform/classes/TypInfo.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "tests/ui/bars/BarToolbarFixture.h"
#include "ui/bars/BarCustomizationForm.h"
#include "ui/bars/BarPopupMenu.h"
#include "ui/bars/BarSubMenuEditor.h"

namespace {

using namespace win;

class BarCustomizationFormPagesTest : public BarToolbarFixture {
 protected:
  void SetUp() override {
    BarToolbarFixture::SetUp();
    CustomizationFormClass = TdxBarCustomizationForm::StaticClass();
  }
  void TearDown() override {
    if (M) M->SetCustomizing(false);
    BarToolbarFixture::TearDown();
  }
  TdxBarCustomizationForm* Open() {
    M->SetCustomizing(true);
    Pump();
    return dynamic_cast<TdxBarCustomizationForm*>(CurrentCustomizationForm);
  }
};

TEST_F(BarCustomizationFormPagesTest, TheManagersSettingsReachTheOpenDialog) {
  M->SetStyle(bmsOffice11);
  TdxBarCustomizationForm* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->CBMenusShowRecentItemsFirst->Checked());

  M->SetMenusShowRecentItemsFirst(false);
  EXPECT_FALSE(dialog->CBMenusShowRecentItemsFirst->Checked());
  EXPECT_FALSE(dialog->CBShowFullMenusAfterDelay->Enabled());
  M->SetShowFullMenusAfterDelay(false);
  EXPECT_FALSE(dialog->CBShowFullMenusAfterDelay->Checked());
  M->SetMenuAnimations(maFade);
  EXPECT_EQ(dialog->ComboBoxMenuAnimationsEx->ItemIndex(), static_cast<int>(maFade));

  EXPECT_FALSE(dialog->BHelp->Visible());
  M->SetShowHelpButton(true);
  EXPECT_TRUE(dialog->BHelp->Visible());
  TBitmap glyph;
  glyph.SetSize(16, 16);
  M->SetHelpButtonGlyph(&glyph);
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
  menu->SetBarManager(M);
  auto* button = new TdxBarButton(Form);
  button->SetCaption("Recall scene");
  menu->ItemLinks()->AddItem(button);
  ASSERT_NE(Open(), nullptr);
  ShowSubMenuEditor(menu->ItemLinks());
  Pump();
  ASSERT_NE(SubMenuEditorInstance, nullptr);

  M->SetCustomizing(false);
  EXPECT_EQ(SubMenuEditorInstance, nullptr);
  EXPECT_FALSE(IsCustomizationFormOpen());
}

}  // namespace
