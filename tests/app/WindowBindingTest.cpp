#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Program.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/MediaPlayer.h"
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

// Every window the program creates binds completely when it loads: each generated field holds the
// component of its name (a field left null, by a window whose binding never ran, waits unseen until
// something uses it), and the window registers no handler that nothing in it names: a handler
// registered for a misspelt or removed event would otherwise wait unseen. Each window's text is left under the
// artifacts, so that a change of what the windows are shows as a difference between two runs.
TEST_F(AppTest, EveryWindowBindsCompletelyAndNamesEveryHandlerItRegisters) {
  std::vector<TCustomForm*> windows;
  ASSERT_NO_THROW(CreateProgramWindows([&](TCustomForm* form) { windows.push_back(form); }));
  EXPECT_EQ(windows.size(), ProgramWindowClasses().size());
  for (TCustomForm* window : windows) {
    const std::string text = ComponentToFormText(window);
    std::ofstream(testsupport::ArtifactPath("forms/" + std::string(window->ClassName()) + ".txt")) << text;
    int fields = 0;
    window->VisitFields([&](const char* Name, const TComponent* Field) {
      ++fields;
      EXPECT_TRUE(Field && Field == window->FindComponent(Name))
          << window->ClassName() << "." << Name << " does not hold its component";
    });
    EXPECT_GT(fields, 0) << window->ClassName() << " binds no field";
    const std::set<std::string> named = NamedHandlers(text);
    for (const String& handler : window->HandlerNames()) {
      EXPECT_TRUE(named.count(handler)) << window->ClassName() << " registers " << handler << ", which it names nowhere";
    }
  }
}

// A window whose description does not read (a class missing here) stops the making of the windows
// with what stopped it, told by the window's form: a component and a property alone could be any
// window's.
TEST_F(AppTest, AWindowThatCannotBeMadeIsToldByItsForm) {
  UnRegisterClass(TMediaPlayer::StaticClass());
  struct Again {
    ~Again() { RegisterClass(TMediaPlayer::StaticClass()); }
  } again;
  try {
    CreateProgramWindows();
    ADD_FAILURE() << "every window was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "the window of app/VideoChooser.form cannot be made: Class TMediaPlayer not found");
  }
}

struct TCaptionRow {
  std::string Component, Property, Text;
};

// The rows of a caption file ("Name = 'text'", "Name.EditLabel = 'text'"), as the form's text
// writes them back: "Caption = 'text'" or "EditLabel.Caption = 'text'".
std::vector<TCaptionRow> CaptionRows(const std::string& Path) {
  static const std::regex row(R"(^\s*(\w+)(\.EditLabel)?\s*=\s*('.*')\s*$)");
  std::ifstream in(Path);
  std::vector<TCaptionRow> rows;
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, m, row))
      rows.push_back({m[1].str(), m[2].matched ? "EditLabel.Caption" : "Caption", m[3].str()});
  return rows;
}

// The line "<Property> = <value>" among a component's own properties in a window's text.
bool HasOwnProperty(const std::string& Text, const std::string& Component, const std::string& Line) {
  std::istringstream lines(Text);
  std::string line;
  std::size_t indent = std::string::npos;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t at = line.find_first_not_of(' ');
    if (indent == std::string::npos) {
      const std::string opening = "object " + Component + ": ";
      if (at != std::string::npos && line.compare(at, opening.size(), opening) == 0) indent = at;
      continue;
    }
    if (at <= indent || line.compare(at, 7, "object ") == 0) return false;
    if (line.substr(at) == Line) return true;
  }
  return false;
}

// Each console shown in either language shows the captions every console shares in it on its own
// components (a console that skips the base's captions, or whose own rows caption a shared
// component again, shows otherwise). Every window then on screen is left under the artifacts as
// text ("<language>/<console type>-<window>.txt"), so that two builds' windows compare.
TEST_F(AppTest, EachConsoleShownInEitherLanguageShowsTheCaptionsTheConsolesShare) {
  struct TLanguage {
    const char* Name;
    const char* Config;
    const char* Captions;
    std::size_t AtLeast;
  };
  for (const TLanguage& language : {TLanguage{"english", "1", "console/Console.en", 40},
                                    TLanguage{"chinese", "0", "console/Console.zh", 14}}) {
    SCOPED_TRACE(language.Name);
    const std::vector<TCaptionRow> shared = CaptionRows(testsupport::SourcePath(language.Captions));
    ASSERT_GE(shared.size(), language.AtLeast);
    for (const auto& [type, console] : {std::pair{"1", "TForm1"}, {"2", "TForm23"}, {"3", "TForm33"}}) {
      SCOPED_TRACE(console);
      WriteConfig(std::string("[config]\nsoftwareChooseMode=1\nsoftwareType=") + type +
                  "\nlanguage=" + language.Config + "\n");
      Start();
      Tick();
      bool shown = false;
      for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* window = Screen->Forms(i);
        if (!window->Visible()) continue;
        const std::string text = ComponentToFormText(window);
        std::ofstream(testsupport::ArtifactPath(std::string(language.Name) + "/" + type + "-" +
                                                std::string(window->ClassName()) + ".txt"))
            << text;
        if (window->ClassName() != console) continue;
        shown = true;
        for (const TCaptionRow& row : shared)
          EXPECT_TRUE(HasOwnProperty(text, row.Component, row.Property + " = " + row.Text))
              << row.Component << " does not show " << row.Text;
      }
      EXPECT_TRUE(shown);
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
