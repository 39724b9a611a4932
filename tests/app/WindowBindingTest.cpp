#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/classes/FormDescription.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Artifacts.h"
#include "ui/controls/PopupWindow.h"

namespace {

using apptest::AppTest;

// The handlers a window's components name, as the window streams back to text.
std::set<std::string> NamedHandlers(const std::string& Text) {
  static const std::regex event(R"(^[ \t]*(?:\w+\.)*On\w+ = (\w+)\r?$)", std::regex::multiline);
  std::set<std::string> names;
  for (std::sregex_iterator m(Text.begin(), Text.end(), event, std::regex_constants::match_not_null), end; m != end;
       ++m)
    names.insert((*m)[1].str());
  return names;
}

// Every window the program creates binds completely when it loads (a field without its component
// fails the load), and registers no handler that nothing in it names: a handler registered for a
// misspelt or removed event would otherwise wait unseen. Each window's text is left under the
// artifacts, so that a change of what the windows are shows as a difference between two runs.
TEST_F(AppTest, EveryWindowBindsCompletelyAndNamesEveryHandlerItRegisters) {
  std::vector<TCustomForm*> windows;
  ASSERT_NO_THROW(CreateProgramWindows([&](TCustomForm* form) { windows.push_back(form); }));
  EXPECT_EQ(windows.size(), 33u);
  for (TCustomForm* window : windows) {
    const std::string text = ComponentToFormText(window);
    std::ofstream(testsupport::ArtifactPath("forms/" + std::string(window->ClassName()) + ".txt")) << text;
    const std::set<std::string> named = NamedHandlers(text);
    for (const String& handler : window->HandlerNames()) {
      EXPECT_TRUE(named.count(handler)) << window->ClassName() << " registers " << handler << ", which it names nowhere";
    }
  }
}

}  // namespace
