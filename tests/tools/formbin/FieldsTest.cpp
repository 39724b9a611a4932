#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tools/formbin/Fields.h"

namespace {

namespace fs = std::filesystem;

class FormFields : public ::testing::Test {
 protected:
  std::string dir = testsupport::TempDir("formfields");

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs the generator; the header's text, or what it said on failure.
  std::string Generate(std::vector<std::string> args, int* code = nullptr) {
    args.insert(args.begin(), {dir + "/Out.form.h", dir});
    ::testing::internal::CaptureStderr();
    const int rc = formtext::GenerateFields(args);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (code) *code = rc;
    if (rc != 0) return said;
    std::ifstream in(dir + "/Out.form.h");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// Another form of the same base: Button1 as in kParent, Combo of another class, no Panel1.
const char* kOther =
    "object Other: TOther\n"
    "  object Button1: TButton\n  end\n"
    "  object Combo: TEdit\n  end\n"
    "end\n";

const char* kParent =
    "object Form9: TForm9\n"
    "  OnShow = FormShow\n"
    "  object Panel1: TPanel\n"
    "    object Button1: TButton\n"
    "      Caption = 'object X: TY'\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "  object Combo: TComboBox\n"
    "    Properties.OnChange = ComboChange\n"
    "  end\n"
    "end\n";

TEST_F(FormFields, EveryComponentOfTheFormAndItsAncestorsIsAFieldAndEveryHandlerIsRegisteredOnce) {
  const std::string parent = Write("Parent.form", kParent);
  const std::string child = Write("Child.form",
                                  "inherited Form10: TForm10\n"
                                  "  inherited Button1: TButton\n"
                                  "    OnClick = Button1Click\n"
                                  "  end\n"
                                  "  object Edit1: TEdit\n"
                                  "    OnChange = Edit1Change\n"
                                  "  end\n"
                                  "end\n");
  const std::string header = Generate({child, parent});
  EXPECT_NE(header.find("class TForm10Fields {"), std::string::npos) << header;
  for (const char* field : {"TPanel* Panel1", "TButton* Button1", "TComboBox* Combo", "TEdit* Edit1"})
    EXPECT_NE(header.find(field), std::string::npos) << field;
  EXPECT_EQ(header.find("TY"), std::string::npos) << "a quoted string is no component";
  for (const char* handler : {"FormShow", "Button1Click", "ComboChange", "Edit1Change"}) {
    const std::string call = std::string("formbinding::RegisterMember(Window, \"") + handler + "\", &Self::" + handler + ");";
    const auto at = header.find(call);
    EXPECT_NE(at, std::string::npos) << handler;
    EXPECT_EQ(header.find(call, at + 1), std::string::npos) << handler << " twice";
  }
  EXPECT_NE(header.find("BindComponent(Window, Combo, \"Combo\", kFormFile);"), std::string::npos);
}

TEST_F(FormFields, CaptionsFollowTheFileAndOneForNoComponentFailsNamingFileLineAndName) {
  const std::string form = Write("Form9.form", kParent);
  const std::string header = Generate({form, "--captions", Write("Form9.en",
                                                                 "# English\n"
                                                                 "Form9 = 'About'\n"
                                                                 "Button1 = 'It''s \"OK\"'\n"
                                                                 "Combo.EditLabel = 'Pick'#13#10'one'\n")});
  const auto title = header.find("Window.SetCaption(\"About\");");
  const auto button = header.find("Window.Button1->SetCaption(\"It's \\\"OK\\\"\");");
  const auto label = header.find("Window.Combo->EditLabel()->SetCaption(\"Pick\\r\\none\");");
  ASSERT_NE(title, std::string::npos) << header;
  ASSERT_NE(button, std::string::npos) << header;
  ASSERT_NE(label, std::string::npos) << header;
  EXPECT_LT(title, button);
  EXPECT_LT(button, label);

  struct Case {
    const char* captions;
    const char* said;
  } cases[] = {
      {"Button1 = 'a'\nButton2 = 'b'\n", "Form9.en:2: a caption for Button2, which Form9.form does not hold"},
      {"Button1 'a'\n", "Form9.en:1: not a caption"},
      {"Button1.Hint = 'a'\n", "Form9.en:1: Button1.Hint"},
      {"Button1 = 'a'#0\n", "Form9.en:1: #0 is no character"},
  };
  for (const Case& c : cases) {
    int code = 0;
    const std::string said = Generate({form, "--captions", Write("Form9.en", c.captions)}, &code);
    EXPECT_EQ(code, 1) << c.captions;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  int code = 0;
  const std::string said = Generate({Write("Bad.form", "object A: TA\n  Left = \nend\n")}, &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("Bad.form: "), std::string::npos) << said;
}

// A window whose stored texts are mixed sets either language from its caption files: the English
// ones and the Chinese ones each become their own function, and a file of another name is refused.
TEST_F(FormFields, EachLanguagesCaptionFileIsItsOwnFunction) {
  const std::string form = Write("Form9.form", kParent);
  const std::string header = Generate({form, "--captions", Write("Form9.en", "Button1 = 'OK'\n"), "--captions",
                                       Write("Form9.zh", "Button1 = '确定'\n")});
  const auto english =
      header.find("static void ApplyEnglishCaptions(Self& Window) {\n    Window.Button1->SetCaption(\"OK\");");
  const auto chinese =
      header.find("static void ApplyChineseCaptions(Self& Window) {\n    Window.Button1->SetCaption(\"确定\");");
  EXPECT_NE(english, std::string::npos) << header;
  EXPECT_NE(chinese, std::string::npos) << header;
  int code = 0;
  const std::string said = Generate({form, "--captions", Write("Form9.fr", "Button1 = 'a'\n")}, &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("Form9.fr: a caption file is named"), std::string::npos) << said;
}

// A base class's captions caption only what its forms share: a component one form lacks, or the
// window's own title (each window's own file gives that), fails naming the file, line and name.
TEST_F(FormFields, ABasesCaptionsCaptionOnlyWhatItsFormsShare) {
  const std::string form = Write("Form9.form", kParent);
  const std::string other = Write("Other.form", kOther);
  auto common = [&](const std::string& captions, int* code) {
    std::vector<std::string> args = {dir + "/Base.form.h", dir, "TBaseFields", form, other, "--captions",
                                     Write("Base.en", captions)};
    ::testing::internal::CaptureStderr();
    *code = formtext::GenerateCommonFields(args);
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::ifstream in(dir + "/Base.form.h");
    return *code ? said : std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  int code = 0;
  const std::string header = common("Button1 = 'OK'\n", &code);
  EXPECT_EQ(code, 0) << header;
  EXPECT_NE(header.find("Window.Button1->SetCaption(\"OK\");"), std::string::npos) << header;
  for (const char* row : {"Combo = 'a'\n", "Form9 = 'a'\n"}) {
    const std::string said = common(std::string("Button1 = 'OK'\n") + row, &code);
    EXPECT_EQ(code, 1) << row;
    EXPECT_NE(said.find("Base.en:2: a caption for "), std::string::npos) << said;
  }
}

// A console's fields leave to the console base what every console's form holds alike.
TEST_F(FormFields, WhatTheBaseFormsAllHoldAlikeIsLeftToTheBase) {
  const std::string form = Write("Form9.form", kParent);
  const std::string other = Write("Other.form", kOther);
  const std::string header =
      Generate({form, "--base", form, "--base", other, "--captions", Write("Form9.en", "Button1 = 'OK'\n")});
  EXPECT_EQ(header.find("TButton* Button1"), std::string::npos) << header;
  EXPECT_NE(header.find("TComboBox* Combo"), std::string::npos) << "another class is no shared component";
  EXPECT_NE(header.find("TPanel* Panel1"), std::string::npos);
  // Its caption takes the base's field where the base has one, else binds the component as strictly.
  EXPECT_NE(header.find("if constexpr (requires(Self& w) { w.Button1; })\n      Window.Button1->SetCaption(\"OK\");\n"
                        "    else\n      BindComponent<TButton>(Window, \"Button1\", kFormFile)->SetCaption(\"OK\");"),
            std::string::npos)
      << header;
}

// The build knows when to make a header again from its dependency file: it names the description,
// every part the description includes (at any depth) and the caption file, so that a changed part
// makes the header again and an unchanged build makes nothing.
TEST_F(FormFields, TheDependencyFileNamesTheDescriptionItsPartsAndItsCaptions) {
  fs::create_directories(dir + "/parts");
  Write("parts/Inner.formpart", "object Edit1: TEdit\nend\n");
  Write("parts/Outer.formpart", "object Panel2: TPanel\n  include 'Inner.formpart'\nend\n");
  const std::string form = Write("Form9.form", "object Form9: TForm9\n  include 'parts/Outer.formpart'\nend\n");
  const std::string captions = Write("Form9.en", "Edit1 = 'Name'\n");
  const std::string header = Generate({form, "--captions", captions, "--depfile", dir + "/Out.form.h.d"});
  EXPECT_NE(header.find("TEdit* Edit1"), std::string::npos) << header;
  std::ifstream in(dir + "/Out.form.h.d");
  const std::string deps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(deps.rfind(dir + "/Out.form.h:", 0), 0u) << deps;
  for (const std::string& input : {form, dir + "/parts/Outer.formpart", dir + "/parts/Inner.formpart", captions})
    EXPECT_NE(deps.find(input), std::string::npos) << input << " missing from\n" << deps;
}

// The header is what every window's source includes: a component moved must not rebuild them.
TEST_F(FormFields, TheHeaderIsRewrittenOnlyWhenANameOrClassChanges) {
  const std::string form = Write("Form9.form", kParent);
  Generate({form});
  const std::string out = dir + "/Out.form.h";
  const auto old = fs::last_write_time(out) - std::chrono::hours(1);
  fs::last_write_time(out, old);
  std::string moved = kParent;
  moved.insert(moved.find("      Caption"), "      Left = 40\n");
  Generate({Write("Form9.form", moved)});
  EXPECT_EQ(fs::last_write_time(out), old);
  std::string renamed = kParent;
  renamed.replace(renamed.find("Button1: TButton"), 16, "Button2: TButton");
  const std::string header = Generate({Write("Form9.form", renamed)});
  EXPECT_NE(fs::last_write_time(out), old);
  EXPECT_NE(header.find("TButton* Button2"), std::string::npos);
}

}  // namespace
