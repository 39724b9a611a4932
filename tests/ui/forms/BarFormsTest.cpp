// A stand-alone dock site as a form description places it: anchored to the form's sides, with the
// mouse and size events of any control, read, acting and written back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/FormDescription.h"
#include "platform/classes/Forms.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "tests/ui/forms/FormText.h"
#include "ui/bars/BarDockControl.h"
#include "ui/bars/BarManager.h"
#include "ui/bars/BarUnit.h"

namespace {

class BarFormsTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    BarUnitStartup();
  }
  void TearDown() override {
    TObject::Free(form);
    BarUnitShutdown();
    ControlsTest::TearDown();
  }
  TForm* form = nullptr;
};

TEST_F(BarFormsTest, AStandAloneDockSiteFollowsItsAnchorsAndReportsItsSize) {
  form = NewForm(0, 0, 400, 300);
  auto* manager = new TdxBarManager(form);
  manager->SetName("Manager");
  std::vector<std::string> log;
  form->RegisterHandler<void(TObject*)>("Resized", [&log](TObject*) { log.push_back("Resized"); });
  form->RegisterHandler<void(TObject*)>("Clicked", [&log](TObject*) { log.push_back("Clicked"); });
  const std::string text =
      "object Dock: TdxBarDockControl\n"
      "  Left = 10\n"
      "  Top = 40\n"
      "  Width = 300\n"
      "  Align = dalNone\n"
      "  Anchors = [akLeft, akTop, akRight]\n"
      "  BarManager = Manager\n"
      "  OnClick = Clicked\n"
      "  OnResize = Resized\n"
      "end\n";
  FormTextToComponent(InForm(text), form);
  Pump();
  auto* dock = dynamic_cast<TdxBarDockControl*>(form->FindComponent("Dock"));
  ASSERT_NE(dock, nullptr);
  log.clear();
  // Anchored on both sides, the site widens with the form and says so.
  form->SetWidth(form->Width() + 100);
  Pump();
  EXPECT_EQ(dock->Width(), 400);
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Resized");
  dock->Click();
  EXPECT_EQ(log.back(), "Clicked");
  dock->SetWidth(300);
  // Saved with every line it was read from, and read back from what it saved to the same text.
  const std::string saved = SavedText(form, "Dock");
  for (const std::string& line : TextLines(text)) EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line;
  TForm* other = NewForm(0, 0, 400, 300);
  (new TdxBarManager(other))->SetName("Manager");
  other->RegisterHandler<void(TObject*)>("Resized", [](TObject*) {});
  other->RegisterHandler<void(TObject*)>("Clicked", [](TObject*) {});
  FormTextToComponent(InForm(saved, "Form2"), other);
  EXPECT_EQ(SavedText(other, "Dock"), saved);
  TObject::Free(other);
}

}  // namespace
