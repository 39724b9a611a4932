#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/FormDescription.h"
#include "tests/support/Artifacts.h"
#include "tests/tools/formbin/SampleWindow.h"

#include "tests/tools/formbin/Sample.form.inc"

namespace {

const bool kRegistered = [] {
  RegisterClassesOf<TSampleWindow, TButton>();
  return true;
}();

TEST(GeneratedWindow, ReadingBindsTheFieldsAndEveryHandlerServesItsEventsWithTheCaptionsApplied) {
  TSampleWindow window(nullptr);
  // Registered by the construction, before anything is read, each once however many events name it.
  EXPECT_EQ(window.HandlerNames(), (std::vector<String>{"WindowResize", "ButtonClick", "Button1MouseDown", "Button3Click"}));
  EXPECT_EQ(window.Button1, nullptr);
  FormTextToComponent(ReadFormText(testsupport::SourcePath("tests/tools/formbin/Sample.form")), &window);
  ASSERT_NE(window.Button1, nullptr);
  ASSERT_NE(window.Button2, nullptr);
  EXPECT_EQ(window.Button1, window.FindComponent("Button1"));
  EXPECT_EQ(window.Button2->Caption(), "Two");

  window.Button1->Click();
  window.Button2->Click();
  EXPECT_EQ(window.Clicked, (std::vector<TObject*>{window.Button1, window.Button2}));
  window.Button3->Click();
  EXPECT_EQ(window.Numbered, std::vector<int>{3});
  window.Button1->OnMouseDown(window.Button1, mbLeft, TShiftState{}, 3, 4);
  EXPECT_EQ(window.Pressed, std::vector<int>{3004});
  window.OnResize(&window);
  EXPECT_EQ(window.Resized, std::vector<TObject*>{&window});

  TSampleWindow::ApplyEnglishCaptions(window);
  EXPECT_EQ(window.Button1->Caption(), "First");
  EXPECT_EQ(window.Button2->Caption(), "Second\r\nline");
  EXPECT_EQ(window.Button3->Caption(), "It's \"3\"");

  // A handler registered a second time under its name would take the first one's events.
  EXPECT_THROW(formbinding::RegisterMember(window, "buttonclick", &TSampleWindow::WindowResize), EComponentError);
}

// A description that loses a component its fields name fails the read, naming the form, the
// component and the class.
TEST(GeneratedWindow, AComponentMissingFailsTheReadNamingIt) {
  TSampleWindow window(nullptr);
  try {
    FormTextToComponent(
        "object SampleWindow: TSampleWindow\n"
        "  object Button1: TButton\n    OnClick = ButtonClick\n  end\n"
        "  object Button3: TButton\n    OnClick = Button3Click\n  end\n"
        "end\n",
        &window);
    FAIL() << "read without Button2";
  } catch (const EComponentBinding& e) {
    EXPECT_NE(e.Message().find("Button2"), String::npos) << e.Message();
    EXPECT_NE(e.Message().find("Sample.form"), String::npos) << e.Message();
  }
}

}  // namespace
