#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/Program.h"
#include "platform/classes/FormDescription.h"
#include "platform/classes/Streams.h"
#include "platform/system/Resources.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Artifacts.h"

namespace {

// The program embeds each window's description as the binary stream the build made from its text
// and the parts it includes, so that a start parses no text. What a window reads must be what its text says: every embedded
// stream is the text's own conversion, byte for byte, and a stream (not text) the reader takes as is.
// The manifest read is the one the build embeds, which holds the program's windows from their lists:
// each form entry names the stream made from a description, "${BUILD}/<folder>/<description>.bin".
TEST(EmbeddedForms, EachIsTheBinaryStreamOfItsDescription) {
  std::ifstream manifest(VW_RESOURCE_MANIFEST);
  ASSERT_TRUE(manifest);
  std::set<std::string> embedded;
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string type, name, stream;
    if (!(fields >> type >> name >> stream) || type != "FORM") continue;
    SCOPED_TRACE(stream);
    std::smatch source;
    ASSERT_TRUE(std::regex_match(stream, source, std::regex(R"(\$\{BUILD\}/resources/vw_resources_forms/(.*)\.bin)")));
    const std::string path = source[1];
    embedded.insert(name);
    TStringStream text(ReadFormText(testsupport::SourcePath(path)));
    TMemoryStream expected;
    ObjectTextToBinary(&text, &expected);

    win::HRSRC resource = win::FindResource(nullptr, name.c_str(), "FORM");
    ASSERT_NE(resource, nullptr);
    const auto* data = static_cast<const char*>(win::LockResource(win::LoadResource(nullptr, resource)));
    const std::string embedded(data, win::SizeofResource(nullptr, resource));
    ASSERT_GE(embedded.size(), 4u);
    EXPECT_EQ(embedded.substr(0, 4), "VWF0") << "the description is embedded as text";
    EXPECT_EQ(embedded, std::string(static_cast<const char*>(expected.Memory()), static_cast<std::size_t>(expected.Size())));
  }
  for (const char* window : ProgramWindowClasses()) EXPECT_TRUE(embedded.count(window)) << window << " is not embedded";
}

}  // namespace

namespace {

using apptest::AppTest;

// Every window as the program creates it, streamed back to the text of a form description: the
// text reads again to the same stream, and is left among the artifacts, where two builds' windows
// can be compared line by line (a change to how descriptions are written down must leave them be).
TEST_F(AppTest, EveryWindowStreamsBackToTextThatReadsAgain) {
  int windows = 0;
  CreateProgramWindows([&](TCustomForm* form) {
    SCOPED_TRACE(form->ClassName());
    ++windows;
    const String text = ComponentToFormText(form);
    std::ofstream(testsupport::ArtifactPath("window-" + form->ClassName() + ".form"), std::ios::binary) << text;
    TStringStream again(text);
    TMemoryStream binary;
    ObjectTextToBinary(&again, &binary);
    binary.SetPosition(0);
    TStringStream back;
    ObjectBinaryToText(&binary, &back);
    EXPECT_EQ(back.DataString(), text);
  });
  EXPECT_EQ(static_cast<std::size_t>(windows), ProgramWindowClasses().size());
}

}  // namespace
